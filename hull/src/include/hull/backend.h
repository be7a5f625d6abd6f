#pragma once

#include "hull/app_context.h"
#include "hull/bridge.h"
#include "hull/event_hub.h"
#include "hull/os.h"
#include "hull/platform/clipboard.h"
#include "hull/platform/desktop.h"
#include "hull/platform/dialogs.h"
#include "hull/platform/folders.h"
#include "hull/platform/menus.h"
#include "hull/platform/pages.h"
#include "hull/platform/tray.h"
#include "hull/platform/windows.h"
#include "hull/platform_events.h"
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

// What a web view's pages tell the platform. Always on the UI thread.
class PageEvents {
  public:
    virtual ~PageEvents() = default;
    // A page call, answered (or dropped, for a call without the key) through `reply`.
    virtual void call(std::string_view message, const CallSender& sender,
                      ReplyChannel::Sink reply) = 0;
    // A document has gone from its frame: replaced, or its frame removed.
    virtual void page_ended(const PageRef& page) = 0;
    // Every document of a web view has gone: its top frame committed a new one, or it closed.
    virtual void webview_pages_ended(std::string_view webview) = 0;
};

// What a backend tells the platform: its pages' traffic, and the typed facts of its windows,
// drags, downloads, menus and the desktop's theme. Always on the UI thread.
class BackendEvents : public PageEvents {
  public:
    virtual PlatformEvents& platform_events() = 0;
};

// One engine per operating system behind this narrow interface; nothing outside the backend
// knows which engine runs. The windows, desktop, folders, menus and pages primitives are the
// backend's too.
class Backend : public platform::Windows,
                public platform::Desktop,
                public platform::Folders,
                public platform::Menus,
                public platform::Pages,
                public platform::Dialogs,
                public platform::Clipboard {
  public:
    virtual Status create_window(const WindowSettings& settings, const WebviewSetup& setup) = 0;

    // Runs the event loop on the calling thread until it is ended: by the Quit item, or when
    // the platform's events decide so as the last window goes. `on_ready` runs at the loop's
    // first event. Returns the exit code.
    virtual int run(std::function<void()> on_ready) = 0;

    // Runs `task` on the UI thread: inline when already there, queued otherwise.
    virtual void post(std::function<void()> task) = 0;

    // Releases every window and web view at the loop's last event.
    virtual void release() = 0;

    // The desktop's tray; none where this backend shows no tray icon.
    virtual platform::TrayIcons* tray_icons() = 0;
};

// Creates the event loop on the calling thread, which must be the first thread. `events`
// outlives the backend.
Result<std::unique_ptr<Backend>> create_backend(const AppContext& context, BackendEvents& events);

// Where the platform's own pages are served from on this operating system.
AssetOrigin asset_origin();

} // namespace hull
