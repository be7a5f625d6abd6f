#pragma once

#include "hull/backend.h"

#include "webview_loader.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hull {

// One document in one frame of a web view: where a reply or an event goes. Frame 0 is the top
// frame. Documents are counted per frame, so a message meant for a document that has since been
// navigated away is dropped instead of reaching the one that replaced it.
struct FrameKey {
    std::uint64_t frame = 0;
    std::uint64_t document = 0;
};

// What a window's web view is created with.
struct WebviewHostSetup {
    std::wstring profile_folder;
    std::string browser_arguments;
    const WindowSettings* settings = nullptr;
    const WebviewSetup* page = nullptr;
    // The window's and the web view's labels; each call adds its own frame's address.
    CallSender sender;
    // Where the page's calls go, on the UI thread.
    Backend::CallReceiver calls;
    // Runs a task on the UI thread; replies answered on workers come back through it.
    std::function<void(std::function<void()>)> post;
};

// The Edge web view inside a window: it fills the window's client area, follows the window,
// and carries the page's calls and their replies frame by frame.
class WebviewHost {
  public:
    virtual ~WebviewHost() = default;
    virtual void resize(const RECT& bounds) = 0;
    virtual void set_visible(bool visible) = 0;
    // The window moved: what the web view shows outside it (pop-ups, menus) follows.
    virtual void window_moved() = 0;
    virtual void focus() = 0;
    // Posts a JSON message to that document alone; false, and nothing sent, once it is gone.
    virtual bool deliver(const FrameKey& frame, std::string_view json) = 0;
};

// Creates the web view in `parent` and waits, running the thread's messages, until its page
// scripts are in place and it has started navigating. A runtime failure comes back as its text.
Result<std::unique_ptr<WebviewHost>> create_webview_host(HWND parent, const WebviewHostSetup& setup,
                                                         const WebviewApi& api);

} // namespace hull
