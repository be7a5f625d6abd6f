#pragma once

#include "com_ref.h"
#include "message_pump.h"
#include "subscriptions.h"
#include "webview2_sdk.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace hull {

// Asks the user whether to leave a page that asked to be kept, over `window`; calls `answer`
// once, with true to leave.
using LeaveQuestion = std::function<void(HWND window, std::function<void(bool leave)> answer)>;

// The question as a task dialog over the window: "Leave page?", with Stay and Leave.
void ask_leave_page(HWND window, std::function<void(bool leave)> answer);

// Closes a window as users expect of a desktop window, without letting any page hold it up. A
// close request first lets the page's unload handlers run, by starting a navigation away that is
// stopped as soon as the page lets it go: a page the user has worked in may ask "Leave page?",
// and the user decides. A page that does not answer within a moment (busy, or hostile) is
// closed all the same, and a second close request closes at once. UI thread.
class CloseGuard final : public std::enable_shared_from_this<CloseGuard> {
  public:
    CloseGuard(HWND window, ComRef<ICoreWebView2> webview, ComRef<ICoreWebView2Settings> settings,
               LeaveQuestion ask, Later later);
    ~CloseGuard();
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

    // Follows the web view's navigations and dialogs through `subscriptions`.
    HRESULT follow(Subscriptions& subscriptions);
    // The window's close button, or the system's close.
    void request();

  private:
    void on_navigation(ICoreWebView2NavigationStartingEventArgs& args);
    void on_dialog(ICoreWebView2ScriptDialogOpeningEventArgs& args);
    void answered(bool leave);
    void no_answer();
    void close_now();
    void stop_timer();

    HWND window_;
    ComRef<ICoreWebView2> webview_;
    ComRef<ICoreWebView2Settings> settings_;
    LeaveQuestion ask_;
    Later later_;
    bool closing_ = false; // a close request awaits the page's answer
    bool asking_ = false;  // the page's question is on screen
    UINT_PTR timer_ = 0;
};

} // namespace hull
