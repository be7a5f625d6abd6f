#include "close_guard.h"

#include "com_handler.h"
#include "runtime_text.h"

#include <map>

namespace hull {
namespace {

// The page is left for this address, and the navigation stopped there: the page's unload
// handlers run first, and only once they let the page go does the navigation start.
constexpr const wchar_t* away = L"about:blank";

// The guards waiting for a page's answer, by their timer. A thread timer carries no context of
// its own.
std::map<UINT_PTR, std::weak_ptr<Win32CloseGuard>>& waiting() {
    static std::map<UINT_PTR, std::weak_ptr<Win32CloseGuard>> guards;
    return guards;
}

} // namespace

Win32CloseGuard::Win32CloseGuard(HWND window, ComRef<ICoreWebView2> webview,
                                 ComRef<ICoreWebView2Settings> settings, LeaveQuestion ask,
                                 Later later)
    : window_(window), webview_(std::move(webview)), settings_(std::move(settings)),
      ask_(std::move(ask)), later_(std::move(later)) {}

Win32CloseGuard::~Win32CloseGuard() {
    stop_timer();
}

HRESULT Win32CloseGuard::follow(Subscriptions& subscriptions) {
    std::weak_ptr<Win32CloseGuard> weak = weak_from_this();
    HRESULT navigations = subscriptions.add(
        webview_, &ICoreWebView2::add_NavigationStarting, &ICoreWebView2::remove_NavigationStarting,
        make_handler<ICoreWebView2NavigationStartingEventHandler>(
            [weak](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                if (auto self = weak.lock())
                    self->on_navigation(*args);
            }));
    if (FAILED(navigations))
        return navigations;
    return subscriptions.add(
        webview_, &ICoreWebView2::add_ScriptDialogOpening,
        &ICoreWebView2::remove_ScriptDialogOpening,
        make_handler<ICoreWebView2ScriptDialogOpeningEventHandler>(
            [weak](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
                if (auto self = weak.lock())
                    self->on_dialog(*args);
            }));
}

bool Win32CloseGuard::ask_page() {
    // The page's question comes to us, so that it says what the user expects of a window and
    // cannot outlast the wait; every other dialog stays the runtime's.
    return SUCCEEDED(settings_->put_AreDefaultScriptDialogsEnabled(FALSE)) &&
           SUCCEEDED(webview_->Navigate(away));
}

void Win32CloseGuard::start_timer(unsigned ms) {
    stop_timer();
    timer_ = SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        auto found = waiting().find(timer);
        if (found == waiting().end())
            return;
        auto guard = found->second.lock();
        waiting().erase(found);
        if (guard) {
            guard->timer_ = 0;
            guard->guard_.timed_out();
        }
    });
    if (timer_)
        waiting()[timer_] = weak_from_this();
}

void Win32CloseGuard::stop_timer() {
    if (!timer_)
        return;
    KillTimer(nullptr, timer_);
    waiting().erase(timer_);
    timer_ = 0;
}

void Win32CloseGuard::on_navigation(ICoreWebView2NavigationStartingEventArgs& args) {
    LPWSTR uri = nullptr;
    if (!guard_.closing() || FAILED(args.get_Uri(&uri)) || take_text(uri) != away)
        return;
    // The page let itself go: it stays as it is while its window goes.
    args.put_Cancel(TRUE);
    guard_.page_let_go();
}

// Only while closing do the page's dialogs come here; otherwise the runtime shows its own.
void Win32CloseGuard::on_dialog(ICoreWebView2ScriptDialogOpeningEventArgs& args) {
    COREWEBVIEW2_SCRIPT_DIALOG_KIND kind{};
    if (!guard_.closing() || FAILED(args.get_Kind(&kind)) ||
        kind != COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD)
        return;
    ComRef<ICoreWebView2Deferral> deferral;
    if (FAILED(args.GetDeferral(deferral.put())))
        return guard_.page_let_go(); // it cannot be asked: the window goes
    if (!guard_.page_asks()) {
        deferral->Complete();
        return;
    }
    auto question = ComRef<ICoreWebView2ScriptDialogOpeningEventArgs>::share(&args);
    // Asked from the event loop: the runtime's event must not wait on the user.
    later_([weak = weak_from_this(), question, deferral] {
        auto self = weak.lock();
        if (!self) {
            deferral->Complete();
            return;
        }
        self->ask_(self->window_, [weak, question, deferral](bool leave) {
            if (leave)
                question->Accept();
            deferral->Complete();
            if (auto self = weak.lock())
                self->guard_.answered(leave);
        });
    });
}

} // namespace hull
