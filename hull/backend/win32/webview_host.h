#pragma once

#include "hull/backend.h"

#include <windows.h>

#include <memory>
#include <string>

namespace hull {

// What a window's web view is created with.
struct WebviewHostSetup {
    std::wstring profile_folder;
    std::string browser_arguments;
    const WebviewSetup* page = nullptr;
    // Where the host hands the page's calls, tagged with the calling frame's address.
    Backend::CallReceiver calls;
    CallSender sender;
};

// The web view inside a window. The Edge web view's COM adapter plugs in here; this build
// carries a stand-in that says so in the window.
class WebviewHost {
  public:
    virtual ~WebviewHost() = default;
    virtual void resize(const RECT& bounds) = 0;
};

std::unique_ptr<WebviewHost> create_webview_host(HWND parent, const WebviewHostSetup& setup);

} // namespace hull
