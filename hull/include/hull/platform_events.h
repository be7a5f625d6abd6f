/*
 * Names, as constants, every event the platform sends to pages: window changes, drag and drop,
 * downloads, the application's theme and exit request, and menu activations. Each name starts with
 * the prefix at the top, so a test for that prefix covers the whole list.
 */
#pragma once

#include <string_view>

// The names of the events the platform itself emits to pages. Pages may not emit these.
namespace hull {

// Every name below begins with this text; a new platform event must too, or a prefix test no
// longer recognises it.
inline constexpr std::string_view platform_event_prefix = "hull://";

inline constexpr std::string_view window_resized_event = "hull://window-resized";
inline constexpr std::string_view window_moved_event = "hull://window-moved";
inline constexpr std::string_view window_focus_event = "hull://window-focus";
inline constexpr std::string_view window_blur_event = "hull://window-blur";
// The runtime records a remembering window's place just before passing this one on, since the
// window may then close.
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

inline constexpr std::string_view menu_item_activated_event = "hull://menu-item-activated";

} // namespace hull
