/*
 * Settles a web view's permission requests through SitePrompts, with task dialogs as its screen.
 * ask_site_prompts makes a shared ViewPrompts and subscribes it to PermissionRequested and
 * ContentLoading. Each request becomes a SiteRequest of origin and permissions, and a Pending that
 * sets the runtime's answer once: at once if SitePrompts answers inside request(), or later
 * through a deferral. SitePrompts calls show, withdraw and later on the view. show blocks in the
 * dialog's own message loop, and on_dialog_event gives withdraw a way to close the open dialog
 * from outside.
 */
#include "win32_site_prompts.h"

#include "hull/origin.h"
#include "hull/windows_text.h"

#include "com_handler.h"
#include "runtime_text.h"

#include <commctrl.h>

#include <iterator>
#include <utility>

namespace hull {
namespace {

// Kinds without a mapping give an empty list rather than a guessed permission.
std::vector<SitePermission> asked_permissions(COREWEBVIEW2_PERMISSION_KIND kind) {
    switch (kind) {
    case COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION:
        return {SitePermission::geolocation};
    case COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS:
        return {SitePermission::notifications};
    case COREWEBVIEW2_PERMISSION_KIND_CAMERA:
        return {SitePermission::camera};
    case COREWEBVIEW2_PERMISSION_KIND_MICROPHONE:
        return {SitePermission::microphone};
    case COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ:
        return {SitePermission::clipboard_read};
    default:
        return {};
    }
}

// A request of the runtime, settled once: at once, or through its deferral.
struct Pending {
    ComRef<ICoreWebView2PermissionRequestedEventArgs> args;
    ComRef<ICoreWebView2Deferral> deferral;
    bool settled = false;

    // The exchange makes a second settle a no-op, e.g. a late answer after a failed deferral has
    // already denied.
    void settle(bool allowed) {
        if (std::exchange(settled, true))
            return;
        args->put_State(allowed ? COREWEBVIEW2_PERMISSION_STATE_ALLOW
                                : COREWEBVIEW2_PERMISSION_STATE_DENY);
        // There is no deferral when the answer came while request() was still running.
        if (deferral)
            deferral->Complete();
        args = nullptr;
        deferral = nullptr;
    }
};

// One web view's questions as task dialogs over its window. A dialog runs the thread's
// messages, so the web view may end, or show another document, before it returns.
class ViewPrompts final : public SiteQuestionScreen,
                          public std::enable_shared_from_this<ViewPrompts> {
  public:
    explicit ViewPrompts(SitePromptsSetup setup) : setup_(std::move(setup)) {
        // SitePrompts is given *this as its screen; being optional lets the destructor end it
        // first, before the rest of the view goes.
        prompts_.emplace(*setup_.answers, setup_.grants, setup_.product, *this);
    }
    ~ViewPrompts() override { prompts_.reset(); }

    void show(std::uint64_t id, const SiteQuestion& question) override {
        std::weak_ptr<ViewPrompts> weak = weak_from_this();
        // The weak pointer and a copy of `ask` are taken first because the view may be destroyed
        // while the dialog runs messages; afterwards only the lock decides whether members may be
        // touched.
        AskSite ask = setup_.ask;
        ShownSiteQuestion shown{question};
        // Points at a local that lives only for the dialog; withdraw reaches the open dialog
        // through it.
        on_screen_ = &shown;
        std::optional<bool> answer = ask(setup_.window, shown);
        auto self = weak.lock();
        if (!self)
            return; // its requests were denied as it ended
        on_screen_ = nullptr;
        prompts_->answered(id, answer);
    }

    void withdraw(std::uint64_t) override {
        if (!on_screen_)
            return;
        // Taking the callback out runs it at most once; it posts a Cancel click, so the dialog
        // returns no answer.
        if (auto close = std::exchange(on_screen_->withdraw, nullptr))
            close();
    }

    void later(std::function<void()> task) override { setup_.later(std::move(task)); }

    void requested(ICoreWebView2PermissionRequestedEventArgs& args) {
        // Answers the runtime kept itself would be given before the request reached us.
        if (auto saved = ComRef<ICoreWebView2PermissionRequestedEventArgs>::share(&args)
                             .as<ICoreWebView2PermissionRequestedEventArgs3>())
            saved->put_SavesInProfile(FALSE);
        COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
        LPWSTR uri = nullptr;
        HRESULT addressed = args.get_Uri(&uri);
        // The address is read even when get_Uri failed, but then an empty site is used instead.
        std::string site = origin_of(narrow(take_text(uri)));
        SiteRequest request{FAILED(addressed) ? "" : std::move(site),
                            SUCCEEDED(args.get_PermissionKind(&kind))
                                ? asked_permissions(kind)
                                : std::vector<SitePermission>{}};
        auto pending = std::make_shared<Pending>();
        pending->args = ComRef<ICoreWebView2PermissionRequestedEventArgs>::share(&args);
        prompts_->request(std::move(request),
                          [pending](bool allowed) { pending->settle(allowed); });
        // A deferral is taken only when no answer came synchronously; failing to get one denies
        // the request at once.
        if (!pending->settled && FAILED(args.GetDeferral(pending->deferral.put())))
            pending->settle(false);
    }

    void document_changed() { prompts_->document_changed(); }

  private:
    SitePromptsSetup setup_;
    ShownSiteQuestion* on_screen_ = nullptr;
    std::optional<SitePrompts> prompts_;
};

constexpr int allow_button = 100;
constexpr int block_button = 101;

HRESULT CALLBACK on_dialog_event(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
    // `data` is the ShownSiteQuestion that ask_in_dialog passed; clearing withdraw on
    // TDN_DESTROYED keeps a later withdraw from posting to a window that is gone.
    auto& shown = *reinterpret_cast<ShownSiteQuestion*>(data);
    if (notification == TDN_CREATED)
        shown.withdraw = [dialog] { PostMessageW(dialog, TDM_CLICK_BUTTON, IDCANCEL, 0); };
    else if (notification == TDN_DESTROYED)
        shown.withdraw = nullptr;
    return S_OK;
}

} // namespace

std::optional<bool> ask_in_dialog(HWND window, ShownSiteQuestion& shown) {
    std::wstring title = widen(shown.question.title);
    std::wstring instruction = widen(shown.question.text);
    std::wstring content = widen(shown.question.detail);
    const TASKDIALOG_BUTTON buttons[] = {{allow_button, L"&Allow"}, {block_button, L"&Block"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = window;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainInstruction = instruction.c_str();
    // An empty detail leaves the content out; Block is the default button, so Enter denies.
    config.pszContent = content.empty() ? nullptr : content.c_str();
    config.cButtons = static_cast<UINT>(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = block_button;
    config.pfCallback = on_dialog_event;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&shown);
    int pressed = 0;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return std::nullopt;
    // Escape, closing, or a withdraw's Cancel click give IDCANCEL, which is neither button and so
    // no answer.
    if (pressed == allow_button || pressed == block_button)
        return pressed == allow_button;
    return std::nullopt; // closed, or Escape
}

HRESULT ask_site_prompts(const ComRef<ICoreWebView2>& webview, Subscriptions& subscriptions,
                         SitePromptsSetup setup) {
    auto view = std::make_shared<ViewPrompts>(std::move(setup));
    HRESULT requested = subscriptions.add(
        webview, &ICoreWebView2::add_PermissionRequested,
        &ICoreWebView2::remove_PermissionRequested,
        make_handler<ICoreWebView2PermissionRequestedEventHandler>(
            [view](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
                view->requested(*args);
            }));
    // ContentLoading is only subscribed when the permission subscription succeeded; otherwise that
    // failure is returned.
    if (FAILED(requested))
        return requested;
    return subscriptions.add(webview, &ICoreWebView2::add_ContentLoading,
                             &ICoreWebView2::remove_ContentLoading,
                             make_handler<ICoreWebView2ContentLoadingEventHandler>(
                                 [view](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                     view->document_changed();
                                 }));
}

} // namespace hull
