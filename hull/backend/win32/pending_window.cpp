/*
 * Keeps a new-window request open until it is answered. Either give hands the page to a web view,
 * or destruction marks the request handled with no window. Both paths end in complete, which
 * releases the deferral once and clears every reference.
 */
#include "pending_window.h"

#include "hull/windows_text.h"

namespace hull {

PendingWindow::PendingWindow(ComRef<ICoreWebView2NewWindowRequestedEventArgs> request,
                             ComRef<ICoreWebView2Deferral> deferral,
                             ComRef<ICoreWebView2Environment> environment)
    : request_(std::move(request)), deferral_(std::move(deferral)),
      environment_(std::move(environment)) {}

PendingWindow::~PendingWindow() {
    // The request is marked handled without a new window, so the page opens nothing. After give,
    // request_ is already null and this step is skipped.
    if (request_)
        request_->put_Handled(TRUE);
    complete();
}

HRESULT PendingWindow::give(ICoreWebView2* webview) {
    // After a first give or a completion, further calls return E_UNEXPECTED.
    if (!request_)
        return E_UNEXPECTED;
    HRESULT given = request_->put_NewWindow(webview);
    request_->put_Handled(TRUE);
    complete();
    return given;
}

void PendingWindow::complete() {
    if (deferral_)
        deferral_->Complete();
    deferral_ = nullptr;
    // Clearing the fields makes later completions no-ops, and makes environment() return null from
    // then on.
    request_ = nullptr;
    environment_ = nullptr;
}

NewWindowAsked read_new_window_request(ICoreWebView2NewWindowRequestedEventArgs& request) {
    NewWindowAsked asked;
    LPWSTR address = nullptr;
    if (SUCCEEDED(request.get_Uri(&address)) && address)
        asked.address = narrow(address);
    CoTaskMemFree(address);
    ComRef<ICoreWebView2WindowFeatures> features;
    BOOL sized = FALSE;
    UINT32 width = 0, height = 0;
    // The size is set only when the page asked for one and both dimensions could be read;
    // otherwise it stays empty.
    if (SUCCEEDED(request.get_WindowFeatures(features.put())) && features &&
        SUCCEEDED(features->get_HasSize(&sized)) && sized &&
        SUCCEEDED(features->get_Width(&width)) && SUCCEEDED(features->get_Height(&height)))
        asked.size = platform::Size{width, height};
    return asked;
}

} // namespace hull
