#pragma once

#include "webview2_sdk.h"
#include "webview_host.h"

namespace hull {

// Holds the runtime's new-window request and its deferral until a web view takes the page or
// nobody will; the request is completed exactly once.
class PendingWindow {
  public:
    PendingWindow(ComRef<ICoreWebView2NewWindowRequestedEventArgs> request,
                  ComRef<ICoreWebView2Deferral> deferral,
                  ComRef<ICoreWebView2Environment> environment);
    PendingWindow(const PendingWindow&) = delete;
    PendingWindow& operator=(const PendingWindow&) = delete;
    // Unanswered: the page gets no window.
    ~PendingWindow();

    // The opener's environment: the new web view must come from it to take the page.
    const ComRef<ICoreWebView2Environment>& environment() const { return environment_; }

    // Hands the waiting page to `webview`, which has not navigated yet.
    HRESULT give(ICoreWebView2* webview);

  private:
    void complete();

    ComRef<ICoreWebView2NewWindowRequestedEventArgs> request_;
    ComRef<ICoreWebView2Deferral> deferral_;
    ComRef<ICoreWebView2Environment> environment_;
};

// What the page asked of its new window, read from the runtime's request.
NewWindowAsked read_new_window_request(ICoreWebView2NewWindowRequestedEventArgs& request);

} // namespace hull
