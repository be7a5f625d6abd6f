#pragma once

#include "hull/backend.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace hull {

// Where the host hands the page's calls, tagged with the calling document as the runtime
// reports it.
using CallReceiver =
    std::function<void(std::string_view message, const CallSender&, ReplyChannel::Sink)>;

// What a window's web view is created with.
struct WebviewHostSetup {
    std::wstring profile_folder;
    std::string browser_arguments;
    const WebviewSetup* page = nullptr;
    const WindowSettings* settings = nullptr;
    CallReceiver calls;
};

// The web view inside a window. The Edge web view's COM adapter plugs in here; this build
// carries a stand-in that says so in the window.
class WebviewHost {
  public:
    virtual ~WebviewHost() = default;
    virtual void resize(const RECT& bounds) = 0;
    // Native -> page: `json` for one document, dropped when that document has gone.
    virtual void deliver(const PageRef& page, const std::string& json) = 0;
    virtual Status toggle_devtools() = 0;
};

std::unique_ptr<WebviewHost> create_webview_host(HWND parent, const WebviewHostSetup& setup);

} // namespace hull
