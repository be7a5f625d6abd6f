#pragma once

#include "hull/image.h"
#include "hull/window_settings.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>

// What a page may change of a live window and of its web view, as typed values: the portable
// facilities decode a command into one of these, and a backend applies it. Sizes and positions
// are in logical pixels, as in the configuration.
namespace hull::platform {

namespace window_change {

struct Title {
    std::string text;
};
// The client area.
struct Size {
    double width = 0, height = 0;
};
// The smallest or largest client area the user may give the window; none lifts the bound in
// that direction.
struct SizeLimit {
    enum class Bound { min, max };
    Bound bound = Bound::min;
    std::optional<double> width, height;
};
// The window's top-left corner, frame included.
struct Position {
    double x = 0, y = 0;
};
struct Center {};
// The switches a window has, each set on or off.
struct Switch {
    enum class Which {
        visible,
        minimized,
        maximized,
        fullscreen,
        resizable,
        maximizable,
        minimizable,
        closable,
        decorations,
        always_on_top,
        always_on_bottom,
        skip_taskbar,
        focusable,
        enabled,
        content_protected,
        visible_on_all_workspaces,
        shadow,
        ignore_cursor_events,
        cursor_visible,
        cursor_grab,
    };
    Which which = Which::visible;
    bool on = false;
};
struct Focus {};
// As the close button asks: the page hears of it first and may keep the window.
struct Close {};
// Closes at once, asking nobody.
struct Destroy {};
// Moves the window with the pointer while its button is held; the button must be down.
struct StartDragging {};
struct StartResizeDragging {
    enum class Edge { north, south, east, west, north_east, north_west, south_east, south_west };
    Edge edge = Edge::south_east;
};
// Flashes the window's entry until it is focused; none stops.
struct UserAttention {
    enum class Kind { critical, informational };
    std::optional<Kind> kind;
};
// A theme of its own; none follows the desktop's again.
struct ThemeChange {
    std::optional<hull::Theme> theme;
};
struct Background {
    std::optional<Color> color;
};
// None gives the window the application's icon again.
struct Icon {
    std::shared_ptr<const RgbaImage> image;
};
// One of the cursor names of the web's `cursor` property.
struct CursorIcon {
    std::string name;
};
// Inside the window's client area.
struct CursorPosition {
    double x = 0, y = 0;
};
struct FullscreenOnMonitor {
    std::size_t monitor = 0; // an index into the desktop's monitors
};
// The taskbar's progress shown on the window's entry; none of `progress` shows none.
struct ProgressBar {
    enum class State { none, normal, indeterminate, paused, error };
    State state = State::normal;
    std::optional<std::uint64_t> progress; // 0 to 100
};
// A small image over the window's taskbar entry; none removes it.
struct OverlayIcon {
    std::shared_ptr<const RgbaImage> image;
};
// The system's backdrop material behind a transparent window; none removes it.
struct Effects {
    std::optional<WindowEffects> effects;
};

} // namespace window_change

using WindowChange =
    std::variant<window_change::Title, window_change::Size, window_change::SizeLimit,
                 window_change::Position, window_change::Center, window_change::Switch,
                 window_change::Focus, window_change::Close, window_change::Destroy,
                 window_change::StartDragging, window_change::StartResizeDragging,
                 window_change::UserAttention, window_change::ThemeChange,
                 window_change::Background, window_change::Icon, window_change::CursorIcon,
                 window_change::CursorPosition, window_change::FullscreenOnMonitor,
                 window_change::ProgressBar, window_change::OverlayIcon, window_change::Effects>;

namespace webview_change {

struct Zoom {
    double factor = 1;
};
struct Background {
    std::optional<Color> color;
};
struct Focus {};
struct Print {};
// Hides or shows the web view inside its window.
struct Visible {
    bool on = true;
};
// Forgets every site's cookies, storage and cache in the web view's profile.
struct ClearBrowsingData {};

} // namespace webview_change

using WebviewChange =
    std::variant<webview_change::Zoom, webview_change::Background, webview_change::Focus,
                 webview_change::Print, webview_change::Visible, webview_change::ClearBrowsingData>;

} // namespace hull::platform
