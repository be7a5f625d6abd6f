#pragma once

#include "hull/close_guard.h"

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

// A window's `CloseGuard` over the runtime. The page's unload handlers run by starting a
// navigation away that is stopped as soon as the page lets it go; while it closes, the page's
// "Leave page?" comes to us instead of the runtime's own dialog. UI thread.
class Win32CloseGuard final : public CloseGuardWindow,
                              public std::enable_shared_from_this<Win32CloseGuard> {
  public:
    Win32CloseGuard(HWND window, ComRef<ICoreWebView2> webview,
                    ComRef<ICoreWebView2Settings> settings, LeaveQuestion ask, Later later);
    ~Win32CloseGuard() override;
    Win32CloseGuard(const Win32CloseGuard&) = delete;
    Win32CloseGuard& operator=(const Win32CloseGuard&) = delete;

    // Follows the web view's navigations and dialogs through `subscriptions`.
    HRESULT follow(Subscriptions& subscriptions);
    // The window's close button, or the system's close.
    void request() { guard_.close_requested(); }

    bool ask_page() override;
    void start_timer(unsigned ms) override;
    void stop_timer() override;
    void close_window() override { DestroyWindow(window_); }
    void page_kept() override { settings_->put_AreDefaultScriptDialogsEnabled(TRUE); }

  private:
    void on_navigation(ICoreWebView2NavigationStartingEventArgs& args);
    void on_dialog(ICoreWebView2ScriptDialogOpeningEventArgs& args);

    HWND window_;
    ComRef<ICoreWebView2> webview_;
    ComRef<ICoreWebView2Settings> settings_;
    LeaveQuestion ask_;
    Later later_;
    CloseGuard guard_{*this, false};
    UINT_PTR timer_ = 0;
};

} // namespace hull
