/*
 * Holds the value types of a window's configuration: colours, positions, overflow margins, style
 * enumerations, backdrop effects, and one window's settings with their defaults. Each struct with
 * an equality operator compares member by member, so two colours, positions, margins or effects
 * are equal only when every field is.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hull {

struct Color {
    // Alpha defaults to 255, so a Color with no fields set is opaque black.
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    bool operator==(const Color&) const = default;
};

struct LogicalPosition {
    double x = 0, y = 0;
    bool operator==(const LogicalPosition&) const = default;
};

struct OverflowMargin {
    std::uint32_t width = 0, height = 0;
    bool operator==(const OverflowMargin&) const = default;
};

// `preventOverflow`: a flag, or a margin to keep free inside the monitor's work area.
using PreventOverflow = std::variant<bool, OverflowMargin>;

enum class Theme { light, dark };
enum class TitleBarStyle { visible, transparent, overlay };
enum class BackgroundThrottling { disabled, suspend, throttle };
enum class ScrollBarStyle { standard, fluent_overlay };

struct WindowEffects {
    std::vector<std::string> effects;
    std::optional<std::string> state;
    std::optional<double> radius;
    std::optional<Color> color;
    // Equality compares the effect names in order, so the same names listed in another order are
    // unequal.
    bool operator==(const WindowEffects&) const = default;
};

// One window's settings, named after the configuration file's keys.
struct WindowSettings {
    // The runtime finds a window's settings by this label when remembering its place and when
    // keying its secure-scheme asset origin.
    std::string label = "main";
    // When false, the runtime opens no window for these settings at start.
    bool create = true;
    // Resolved against the frontend location and the window's asset origin when the window opens.
    std::string url = "index.html"; // an absolute address, or a path among the application's pages
    std::optional<std::string> user_agent;
    bool drag_drop_enabled = true;
    // The runtime opens its record file only if at least one window sets this, saves the place
    // when closing is requested, and applies it at the next start against the current monitors.
    bool remember_state = false; // its place at close, given back at the next start
    bool center = false;
    std::optional<double> x, y;
    double width = 800, height = 600;
    std::optional<double> min_width, min_height, max_width, max_height;
    std::optional<PreventOverflow> prevent_overflow;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title = "";
    bool fullscreen = false;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false;
    bool always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<std::string> window_classname;
    std::optional<Theme> theme;
    bool no_redirection_bitmap = false;
    TitleBarStyle title_bar_style = TitleBarStyle::visible;
    std::optional<LogicalPosition> traffic_light_position;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    std::optional<std::string> tabbing_identifier;
    std::optional<std::string> additional_browser_args;
    bool shadow = true;
    std::optional<WindowEffects> window_effects;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<std::string> proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    // Unset in a development build becomes true; an explicit false stays false.
    std::optional<bool> devtools;
    std::optional<Color> background_color;
    std::optional<BackgroundThrottling> background_throttling;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
    bool disable_input_accessory_view = false;
    std::optional<std::string> data_directory;
    std::optional<std::array<std::uint8_t, 16>> data_store_identifier;
    ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;
    bool limit_navigations_to_app_bound_domains = false;
    std::optional<std::string> activity_name;
    std::optional<std::string> created_by_activity_name;
    std::optional<std::string> requested_by_scene_identifier;
    bool general_autofill_enabled = true;
};

} // namespace hull
