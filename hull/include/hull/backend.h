#pragma once

#include "hull/app_context.h"
#include "hull/bridge.h"
#include "hull/result.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hull {

// What a web view needs from the platform when its window is created.
struct WebviewSetup {
    std::vector<std::string> scripts; // injected at document start, in this order
    Url address;                      // where the web view navigates
};

// One engine per operating system behind this narrow interface; nothing outside the
// backend knows which engine runs.
class Backend {
  public:
    using CallReceiver =
        std::function<void(std::string_view message, const CallSender&, ReplyChannel::Sink)>;
    using ExitRequested = std::function<bool()>; // true lets the loop end

    virtual ~Backend() = default;

    virtual Status create_window(const WindowSettings& settings, const WebviewSetup& setup) = 0;

    // Runs the event loop on the calling thread until an exit is decided; `on_ready` runs at
    // the loop's first event. Returns the exit code.
    virtual int run(std::function<void()> on_ready, ExitRequested on_exit_requested) = 0;

    // Runs `task` on the UI thread: inline when already there, queued otherwise.
    virtual void post(std::function<void()> task) = 0;

    // Releases every window and web view at the loop's last event.
    virtual void release() = 0;
};

// Creates the event loop on the calling thread, which must be the first thread. Page calls
// go to `receiver` on the UI thread.
Result<std::unique_ptr<Backend>> create_backend(const AppContext& context,
                                                Backend::CallReceiver receiver);

// Where the platform's own pages would be served from on this operating system.
AssetOrigin asset_origin();

// The operating-system name the bridge script reports to the page.
std::string_view os_name();

} // namespace hull
