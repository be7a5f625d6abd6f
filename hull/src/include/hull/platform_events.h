#pragma once

#include "hull/event_hub.h"
#include "hull/platform/types.h"
#include "hull/resource_table.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The platform's own events: what a backend observes, reported as typed facts, and turned here
// (and only here) into the page's `hull://` events with their payloads, together with the rules
// that follow from them. An operating system never builds an event name or a payload.
namespace hull {

namespace platform {
class Windows;
}
class WindowMenus;

// The names of the events the platform itself emits to pages. Pages may not emit these.
inline constexpr std::string_view platform_event_prefix = "hull://";

inline constexpr std::string_view window_resized_event = "hull://window-resized";
inline constexpr std::string_view window_moved_event = "hull://window-moved";
inline constexpr std::string_view window_focus_event = "hull://window-focus";
inline constexpr std::string_view window_blur_event = "hull://window-blur";
inline constexpr std::string_view window_close_requested_event = "hull://window-close-requested";
inline constexpr std::string_view window_destroyed_event = "hull://window-destroyed";
inline constexpr std::string_view window_theme_changed_event = "hull://window-theme-changed";
inline constexpr std::string_view window_scale_factor_changed_event =
    "hull://window-scale-factor-changed";
inline constexpr std::string_view drag_enter_event = "hull://drag-enter";
inline constexpr std::string_view drag_over_event = "hull://drag-over";
inline constexpr std::string_view drag_drop_event = "hull://drag-drop";
inline constexpr std::string_view drag_leave_event = "hull://drag-leave";

inline constexpr std::string_view download_started_event = "hull://download-started";
inline constexpr std::string_view download_progress_event = "hull://download-progress";
inline constexpr std::string_view download_finished_event = "hull://download-finished";
inline constexpr std::string_view download_failed_event = "hull://download-failed";

inline constexpr std::string_view app_theme_changed_event = "hull://app-theme-changed";
inline constexpr std::string_view app_exit_requested_event = "hull://app-exit-requested";

inline constexpr std::string_view webview_crashed_event = "hull://webview-crashed";

inline constexpr std::string_view menu_item_activated_event = "hull://menu-item-activated";
// A click on a tray icon (`tray` facility): {id, button, position?}.
inline constexpr std::string_view tray_click_event = "hull://tray-click";

// A later start of a single-instance application (`hull/single_instance.h`).
inline constexpr std::string_view second_instance_event = "hull://second-instance";
// An address of one of the application's schemes that a later start handed over
// (`hull/deep_link.h`).
inline constexpr std::string_view deep_link_event = "hull://deep-link";

// Files dragged from outside over a web view. `paths` is known from `enter` on and carried by
// `enter` and `drop`; the position is in physical pixels inside the web view.
struct FileDrag {
    enum class Phase { enter, over, drop, leave };
    Phase phase = Phase::enter;
    std::vector<std::string> paths;
    platform::Position position;
};

// How a download goes. `path` is none until a file is reserved; `size` is the announced size
// while it runs and the received size once finished; `received` counts during progress;
// `error` says why it failed.
struct DownloadProgress {
    enum class Stage { started, progress, finished, failed };
    Stage stage = Stage::started;
    std::string name;
    std::optional<std::string> path;
    std::optional<std::uint64_t> size;
    std::uint64_t received = 0;
    std::string error;
};

// Pages hear of a download's progress at most this often.
inline constexpr std::chrono::milliseconds download_progress_interval{250};
// The title of the desktop's notice that a download is complete; the file's name follows it.
inline constexpr const char* download_complete_notice = "Download complete";

// Turns the facts a backend reports into events for the pages. UI thread only, as the facts
// are reported there.
class PlatformEvents {
  public:
    using Emit =
        std::function<void(std::string_view event, const EventTarget&, const nlohmann::json&)>;
    // Asked when the last window has gone; true lets the event loop end.
    using ExitRequested = std::function<bool()>;

    // `windows`, `menus` and `resources` are read only when a fact arrives, so `windows` may
    // be the backend that reports the facts.
    PlatformEvents(Emit emit, const platform::Windows& windows, WindowMenus& menus,
                   const ResourceTable& resources, ExitRequested exit_requested)
        : emit_(std::move(emit)), windows_(windows), menus_(menus), resources_(resources),
          exit_requested_(std::move(exit_requested)) {}

    void window_resized(std::string_view window, platform::Size inner);
    void window_moved(std::string_view window, platform::Position outer);
    void focus_changed(std::string_view window, bool focused);
    void scale_changed(std::string_view window, double scale_factor, platform::Size inner);
    // The desktop's theme: every window whose settings fix no theme of its own follows it.
    void theme_changed(Theme desktop);
    // A page set a window's own theme, or none to follow the desktop's again.
    void window_theme_set(std::string_view window);
    // The user asked to close a window that may close; it closes next. Asking to close the
    // last one is asking to end the application.
    void close_requested(std::string_view window);
    // The window has gone, after its web view's pages ended. True when it was the last window
    // and the application lets the event loop end; the backend then ends it.
    bool window_destroyed(std::string_view window);
    // The user chose a menu item of the window's menu bar or of a context menu its pages
    // showed: a check item changes its mark, as the system's menu did, before the pages hear.
    void menu_item_activated(std::string_view window, ResourceId id);
    void file_drag(std::string_view window, const FileDrag& drag);
    // The download's page hears of it; a download that no page of ours started tells every page.
    void download_changed(std::optional<std::string_view> webview, const DownloadProgress& state);

    // A web view's page process has gone, for `reason` ("crashed", "memory-limit", "ended");
    // its own pages went with it, so the pages of the other web views hear it.
    void webview_crashed(std::string_view webview, std::string_view reason);

    // The event loop has ended: closing the remaining windows asks nothing more.
    void loop_ended() { loop_ended_ = true; }
    // The user chose Quit: the application ends at once, asking no window and no page, as the
    // loop had ended. The status the backend ends its loop with.
    int quit_chosen();

  private:
    Emit emit_;
    const platform::Windows& windows_;
    WindowMenus& menus_;
    const ResourceTable& resources_;
    ExitRequested exit_requested_;
    bool loop_ended_ = false;
};

} // namespace hull
