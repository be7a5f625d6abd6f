#include "win32_site_prompts.h"

#include "hull/origin.h"
#include "hull/windows_text.h"

#include "com_handler.h"
#include "runtime_text.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iterator>
#include <utility>

namespace hull {
namespace {

// The runtime's kinds of request that the user is asked about, under the names the answers are
// kept by on Linux too, so that one file of answers reads the same on both.
struct Kind {
    COREWEBVIEW2_PERMISSION_KIND kind;
    const char* permission;
    const char* wants;
};

constexpr Kind asked_kinds[] = {
    {COREWEBVIEW2_PERMISSION_KIND_GEOLOCATION, "geolocation", "know your location"},
    {COREWEBVIEW2_PERMISSION_KIND_NOTIFICATIONS, "notifications", "show notifications"},
    {COREWEBVIEW2_PERMISSION_KIND_CAMERA, "camera", "use your camera"},
    {COREWEBVIEW2_PERMISSION_KIND_MICROPHONE, "microphone", "use your microphone"},
    {COREWEBVIEW2_PERMISSION_KIND_CLIPBOARD_READ, "clipboard-read", "see what you copied"},
};

const Kind* asked_kind(COREWEBVIEW2_PERMISSION_KIND kind) {
    auto found = std::find_if(std::begin(asked_kinds), std::end(asked_kinds),
                              [&](const Kind& each) { return each.kind == kind; });
    return found == std::end(asked_kinds) ? nullptr : found;
}

COREWEBVIEW2_PERMISSION_STATE state_for(bool allowed) {
    return allowed ? COREWEBVIEW2_PERMISSION_STATE_ALLOW : COREWEBVIEW2_PERMISSION_STATE_DENY;
}

// A request that waits on the user, settled once: by the answer, or denied.
struct Waiting {
    ComRef<ICoreWebView2PermissionRequestedEventArgs> args;
    ComRef<ICoreWebView2Deferral> deferral;
    std::string permission;
    SiteQuestion question;
    bool settled = false;

    void settle(bool allowed) {
        if (std::exchange(settled, true))
            return;
        args->put_State(state_for(allowed));
        deferral->Complete();
        args = nullptr;
        deferral = nullptr;
    }

    // Its page has gone: denied, and taken off the screen if it is there.
    void withdraw() {
        auto close = std::exchange(question.withdraw, nullptr);
        settle(false);
        if (close)
            close();
    }
};

// The requests of one web view that wait on the user, the first of them being asked while
// `asking`. Whatever still waits when the web view ends is denied.
struct ViewPrompts {
    explicit ViewPrompts(SitePromptsSetup setup) : setup(std::move(setup)) {}
    ViewPrompts(const ViewPrompts&) = delete;
    ViewPrompts& operator=(const ViewPrompts&) = delete;
    ~ViewPrompts() { withdraw_all(); }

    void withdraw_all() {
        for (auto& request : std::exchange(waiting, {}))
            request->withdraw();
    }

    SitePromptsSetup setup;
    std::deque<std::shared_ptr<Waiting>> waiting;
    bool asking = false;
};

void remember(SitePrompts& answers, const Waiting& request, bool allowed) {
    if (auto kept = answers.remember(request.question.site, request.permission, allowed); !kept)
        std::fprintf(stderr, "%s\n", kept.error().c_str());
}

// One question at a time: while one is on screen the others wait, and a request answered
// meanwhile (the same site asking twice) takes the kept answer. The question runs the thread's
// messages, so the web view may end, or show another document, before it returns.
void ask_waiting(const std::weak_ptr<ViewPrompts>& weak) {
    for (;;) {
        auto view = weak.lock();
        if (!view)
            return;
        if (view->waiting.empty()) {
            view->asking = false;
            return;
        }
        std::shared_ptr<Waiting> request = view->waiting.front();
        std::optional<bool> answer =
            view->setup.answers->answer(request->question.site, request->permission);
        if (!answer) {
            AskSite ask = view->setup.ask;
            HWND window = view->setup.window;
            view.reset();
            answer = ask(window, request->question);
            view = weak.lock();
            if (!view)
                return; // its requests were denied as it ended
            if (answer && !request->settled)
                remember(*view->setup.answers, *request, *answer);
        }
        request->settle(answer.value_or(false));
        std::erase(view->waiting, request);
    }
}

void on_requested(const std::shared_ptr<ViewPrompts>& view,
                  ICoreWebView2PermissionRequestedEventArgs& args) {
    // Answers the runtime kept itself would be given before the request reached us.
    if (auto saved = ComRef<ICoreWebView2PermissionRequestedEventArgs>::share(&args)
                         .as<ICoreWebView2PermissionRequestedEventArgs3>())
        saved->put_SavesInProfile(FALSE);
    COREWEBVIEW2_PERMISSION_KIND kind = COREWEBVIEW2_PERMISSION_KIND_UNKNOWN_PERMISSION;
    LPWSTR uri = nullptr;
    HRESULT addressed = args.get_Uri(&uri);
    std::string site = origin_of(narrow(take_text(uri)));
    const Kind* asked = SUCCEEDED(args.get_PermissionKind(&kind)) ? asked_kind(kind) : nullptr;
    if (!asked || FAILED(addressed) || site == "null") {
        args.put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
        return;
    }
    if (auto kept = view->setup.answers->answer(site, asked->permission)) {
        args.put_State(state_for(*kept));
        return;
    }
    ComRef<ICoreWebView2Deferral> deferral;
    if (FAILED(args.GetDeferral(deferral.put())) || !deferral) {
        args.put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
        return;
    }
    view->waiting.push_back(std::make_shared<Waiting>(Waiting{
        ComRef<ICoreWebView2PermissionRequestedEventArgs>::share(&args), std::move(deferral),
        asked->permission, SiteQuestion{std::move(site), asked->wants, view->setup.product}}));
    if (!std::exchange(view->asking, true))
        view->setup.later([weak = std::weak_ptr<ViewPrompts>(view)] { ask_waiting(weak); });
}

constexpr int allow_button = 100;
constexpr int block_button = 101;

HRESULT CALLBACK on_dialog_event(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR data) {
    auto& question = *reinterpret_cast<SiteQuestion*>(data);
    if (notification == TDN_CREATED)
        question.withdraw = [dialog] { PostMessageW(dialog, TDM_CLICK_BUTTON, IDCANCEL, 0); };
    else if (notification == TDN_DESTROYED)
        question.withdraw = nullptr;
    return S_OK;
}

} // namespace

std::optional<bool> ask_in_dialog(HWND window, SiteQuestion& question) {
    std::wstring instruction = widen(question.site + " wants to " + question.wants + ".");
    std::wstring content = widen(question.product + " remembers your answer for this site.");
    const TASKDIALOG_BUTTON buttons[] = {{allow_button, L"&Allow"}, {block_button, L"&Block"}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = window;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = L"Permission request";
    config.pszMainInstruction = instruction.c_str();
    config.pszContent = content.c_str();
    config.cButtons = static_cast<UINT>(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = block_button;
    config.pfCallback = on_dialog_event;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&question);
    int pressed = 0;
    if (FAILED(TaskDialogIndirect(&config, &pressed, nullptr, nullptr)))
        return std::nullopt;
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
                on_requested(view, *args);
            }));
    if (FAILED(requested))
        return requested;
    // Questions of the document that has gone are not the new one's to answer.
    return subscriptions.add(webview, &ICoreWebView2::add_ContentLoading,
                             &ICoreWebView2::remove_ContentLoading,
                             make_handler<ICoreWebView2ContentLoadingEventHandler>(
                                 [view](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                     view->withdraw_all();
                                 }));
}

} // namespace hull
