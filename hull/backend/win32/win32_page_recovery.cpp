/*
 * Recovers a web view's page after its render process hangs or exits. recover_crashed_pages makes
 * a shared Win32RecoveryOrders and subscribes it to the runtime's ProcessFailed reports, and
 * on_failed turns each report into a call on the PageRecovery it holds. PageRecovery then calls
 * back through the RecoveryOrders overrides, which act on the web view or on the setup's
 * callbacks. The hang question is put off through setup.later and tagged with a counter, so that
 * an answer to a question asked again or withdrawn is dropped.
 */
#include "win32_page_recovery.h"

#include "hull/windows_text.h"

#include "com_handler.h"
#include "runtime_text.h"

#include <commctrl.h>

#include <memory>
#include <utility>

namespace hull {
namespace {

class Win32RecoveryOrders final : public RecoveryOrders,
                                  public std::enable_shared_from_this<Win32RecoveryOrders> {
  public:
    // setup_ is declared before recovery_, so setup_.product is already moved in when recovery_
    // reads it; reordering the members would hand PageRecovery a moved-from string.
    Win32RecoveryOrders(ComRef<ICoreWebView2> webview, PageRecoverySetup setup)
        : webview_(std::move(webview)), setup_(std::move(setup)), recovery_(*this, setup_.product) {
    }

    void reload(const std::string& address) override { webview_->Navigate(widen(address).c_str()); }
    void show_failure(const std::string&, const std::string& html) override {
        webview_->NavigateToString(widen(html).c_str());
    }
    // The answer goes to the question it was given for: one asked again, or withdrawn, makes
    // the earlier answer stale.
    void ask_wait_or_reload(const std::string& question) override {
        // The counter rises before the early return, so an older pending answer goes stale even
        // when no question can be asked; e.g. asked as 1, then asked again as 2, the answer
        // carrying 1 is dropped.
        std::uint64_t asked = ++question_;
        if (!setup_.later || !setup_.ask)
            return;
        // Holds only a weak pointer, so a task that runs after the orders are gone does nothing.
        setup_.later([weak = weak_from_this(), asked, text = widen(question)] {
            auto self = weak.lock();
            if (!self || asked != self->question_)
                return;
            self->setup_.ask(self->setup_.window, text, [weak, asked](bool reload) {
                if (auto self = weak.lock(); self && asked == self->question_)
                    self->recovery_.answered(reload);
            });
        });
    }
    void withdraw_question() override { ++question_; }
    // The runtime starts a new process for a hung page when it is reloaded.
    bool restart_hung_page(const std::string&) override {
        // The page's process is reported gone before Reload, as for a crash, so nothing pending
        // for the hung document reaches the reloaded one.
        setup_.process_gone(ProcessEnd::ended_on_request);
        webview_->Reload();
        return false;
    }

    void on_failed(ICoreWebView2ProcessFailedEventArgs& args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        // A report whose kind cannot be read is ignored.
        if (FAILED(args.get_ProcessFailedKind(&kind)))
            return;
        std::string address = current_address();
        switch (kind) {
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
            return recovery_.responsiveness_changed(false, address);
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED: {
            // Without the detailed reason, an exit counts as a crash.
            ProcessEnd end = out_of_memory(args) ? ProcessEnd::memory_limit : ProcessEnd::crashed;
            setup_.process_gone(end);
            return recovery_.process_ended(end, address);
        }
        default:
            return;
        }
    }

  private:
    std::string current_address() {
        LPWSTR source = nullptr;
        // An unreadable source gives an empty address.
        if (FAILED(webview_->get_Source(&source)))
            return {};
        return narrow(take_text(source));
    }

    static bool out_of_memory(ICoreWebView2ProcessFailedEventArgs& args) {
        // The second args interface is asked for through QueryInterface; when the runtime does not
        // offer it, the reason is unknown and the method answers false.
        auto detailed = ComRef<ICoreWebView2ProcessFailedEventArgs>::share(&args)
                            .as<ICoreWebView2ProcessFailedEventArgs2>();
        COREWEBVIEW2_PROCESS_FAILED_REASON reason{};
        return detailed && SUCCEEDED(detailed->get_Reason(&reason)) &&
               reason == COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY;
    }

    ComRef<ICoreWebView2> webview_;
    PageRecoverySetup setup_;
    PageRecovery recovery_;
    std::uint64_t question_ = 0;
};

} // namespace

void ask_wait_or_reload(HWND window, const std::wstring& question,
                        std::function<void(bool reload)> answer) {
    // With TDF_ALLOW_DIALOG_CANCELLATION, Escape or closing returns IDCANCEL, which is neither id,
    // so it counts as wait.
    enum : int { wait = 100, reload = 101 };
    const TASKDIALOG_BUTTON buttons[] = {{wait, L"&Wait"}, {reload, L"&Reload"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = window;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = L"Page not responding";
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = L"Page not responding";
    config.pszContent = question.c_str();
    config.pButtons = buttons;
    config.cButtons = ARRAYSIZE(buttons);
    config.nDefaultButton = wait;
    int pressed = 0;
    // A dialog that cannot be shown counts as wait, so `answer` is still called once.
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        pressed = wait;
    answer(pressed == reload);
}

HRESULT recover_crashed_pages(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions,
                              PageRecoverySetup setup) {
    // make_shared is needed for weak_from_this; the handler's copy of the pointer keeps the orders
    // alive as long as the subscription holds it.
    auto orders = std::make_shared<Win32RecoveryOrders>(webview, std::move(setup));
    return subscriptions.add(
        webview, &ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed,
        make_handler<ICoreWebView2ProcessFailedEventHandler>(
            [orders](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                orders->on_failed(*args);
            }));
}

} // namespace hull
