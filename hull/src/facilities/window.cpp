/*
 * Serves the page's `window` commands: each entry in the command table pairs a payload reader with
 * a handler, and the handler gets whatever the reader built. Queries take a `WindowState` snapshot
 * of the named window, or the calling window, and turn one part of it into JSON. Changes are
 * parsed by small per-command readers into a `WindowChange`, wrapped with the label in `Change`,
 * and applied in one place through `change_window`. Monitor commands fetch the desktop's monitor
 * list afresh on each call, and every command in the table is registered to run on the UI thread.
 */
#include "hull/args.h"
#include "hull/platform/desktop.h"
#include "hull/platform/windows.h"
#include "hull/scripts.h"

#include "builtin_facilities.h"
#include "change_args.h"
#include "geometry_json.h"
#include "unsupported_commands.h"
#include "window_options.h"

#include <algorithm>
#include <array>

namespace hull {
namespace {

using platform::Monitor;
using platform::Rect;
using platform::WindowChange;
using platform::WindowState;
namespace change = platform::window_change;

// Every window command may name its window; the calling window when it does not.
struct WindowLabel {
    // Left empty when the payload has no label; `label_of` and `state_of` then fall back to
    // `call.window`.
    std::optional<std::string> label;
};

// Reads an optional string under the command's `label` key, so errors name the command and the
// key, and moves the optional out as the window choice.
Result<WindowLabel> read_label(const Payload& payload, std::string_view command) {
    HULL_TRY(label, args::optional_string(payload, {command, "label"}, "a window label"));
    return WindowLabel{std::move(*label)};
}

// Resolves the label the same way `label_of` does and asks the platform for a snapshot. An unknown
// label becomes an error naming that label, so every query, `toggle` and
// `internal_toggle_maximize` fails before touching a window that does not exist.
Result<WindowState> state_of(const WindowLabel& window, Call& call) {
    const std::string& label = window.label ? *window.label : call.window;
    auto state = call.platform.windows().window_state(label);
    if (!state)
        return Error{"window `" + label + "` not found"};
    return std::move(*state);
}

// A query of the live window: `read` turns its state into the answer.
template <auto read> Answer query(const WindowLabel& window, Call& call) {
    HULL_TRY(state, state_of(window, call));
    // `read` may give a string, number, bool or ready JSON; wrapping in `nlohmann::json` makes
    // each of these one answer type.
    return nlohmann::json(read(*state));
}

// The member pointer is a template argument, so the lambda captures nothing and each flag command
// is its own stateless function; `flag<&S::maximized>` answers true or false from the snapshot.
template <bool WindowState::*member> Answer flag(const WindowLabel& window, Call& call) {
    return query<[](const WindowState& state) { return state.*member; }>(window, call);
}

// Area shared by two rectangles, computed in 64 bits. For a at x 0 width 100 and b at x 60 width
// 100, width is min(100,160) - max(0,60) = 40; with both spanning y 0 to 50, height is 50 and the
// result 2000. Rectangles that only touch or lie apart give a zero or negative side and so 0.
std::int64_t overlap(const Rect& a, const Rect& b) {
    std::int64_t width = std::min(a.position.x + a.size.width, b.position.x + b.size.width) -
                         std::max(a.position.x, b.position.x);
    std::int64_t height = std::min(a.position.y + a.size.height, b.position.y + b.size.height) -
                          std::max(a.position.y, b.position.y);
    return width > 0 && height > 0 ? width * height : 0;
}

// Null when no index was found or the index lies beyond the list, so a stale or missing index
// never reads past the vector.
nlohmann::json monitor_or_null(const std::vector<Monitor>& monitors,
                               std::optional<std::size_t> index) {
    return index && *index < monitors.size() ? to_json(monitors[*index]) : nullptr;
}

// The monitor that shows most of the window.
Answer current_monitor(const WindowLabel& window, Call& call) {
    // Fails with "not found" for an unknown label before any monitor is looked at.
    HULL_TRY(state, state_of(window, call));
    auto monitors = call.platform.desktop().monitors();
    std::optional<std::size_t> best;
    // Starting at 0 with a strict greater-than means a monitor sharing no area is never picked,
    // and ties go to the earlier monitor; a window fully off every monitor answers null.
    std::int64_t best_overlap = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        // Only the outer rectangle is compared, so window borders and title bar count toward the
        // overlap.
        if (auto shared = overlap(monitors[i].area, state->outer); shared > best_overlap) {
            best = i;
            best_overlap = shared;
        }
    }
    return monitor_or_null(monitors, best);
}

// The desktop may name no primary monitor, or an index outside the list it returns; both answer
// null through `monitor_or_null`.
Answer primary_monitor(Call& call) {
    return monitor_or_null(call.platform.desktop().monitors(),
                           call.platform.desktop().primary_monitor());
}

Answer available_monitors(Call& call) {
    // Made an array up front so that with no monitors the answer is `[]` rather than the null a
    // default-built `json` would be.
    nlohmann::json list = nlohmann::json::array();
    for (const Monitor& monitor : call.platform.desktop().monitors())
        list.push_back(to_json(monitor));
    return list;
}

struct Point {
    platform::Position position;
};

// Both coordinates are required; each is cast to a 64-bit whole number, which drops any fraction
// the number carries.
Result<Point> read_point(const Payload& payload, std::string_view command) {
    HULL_TRY(x, args::number(payload, {command, "x"}, "a number"));
    HULL_TRY(y, args::number(payload, {command, "y"}, "a number"));
    return Point{{static_cast<std::int64_t>(*x), static_cast<std::int64_t>(*y)}};
}

// The first monitor in list order whose area holds the point wins, so overlapping monitor areas
// resolve by order; a point on no monitor answers null.
Answer monitor_from_point(const Point& point, Call& call) {
    auto monitors = call.platform.desktop().monitors();
    auto found = std::find_if(monitors.begin(), monitors.end(), [&](const Monitor& monitor) {
        return monitor.area.contains(point.position);
    });
    return found == monitors.end() ? nullptr : to_json(*found);
}

Answer internal_toggle_maximize(const WindowLabel& window, Call& call) {
    // The snapshot is read only to check the window exists; the state itself is unused, and the
    // toggle is left to the platform's own `toggle_maximize`.
    HULL_CHECK(state_of(window, call));
    call.platform.windows().toggle_maximize(window.label ? *window.label : call.window);
    return nlohmann::json(nullptr);
}

// Returns a reference into either `window` or `call`, so both must outlive any use of the result.
const std::string& label_of(const WindowLabel& window, const Call& call) {
    return window.label ? *window.label : call.window;
}

// A change to one window, as the page asked it.
struct Change {
    // Which window the change is for, resolved later by `label_of`.
    WindowLabel window;
    // The parsed change, ready for `change_window` as it stands.
    WindowChange change;
};

using ChangeReader = Result<WindowChange> (*)(const Payload&, std::string_view command, Call&);

// The label is read before the change, so a bad label is reported ahead of a bad value. Readers
// get `Call` because some need the platform: `read_monitor` checks the monitor count and the image
// readers take the call.
template <ChangeReader read>
Result<Change> read_change(const Payload& payload, std::string_view command, Call& call) {
    HULL_TRY(window, read_label(payload, command));
    HULL_TRY(change, read(payload, command, call));
    return Change{std::move(*window), std::move(*change)};
}

Answer apply(const Change& asked, Call& call) {
    // Every table-built change ends here; a platform failure is passed back through `HULL_CHECK`,
    // and success answers null.
    HULL_CHECK(call.platform.windows().change_window(label_of(asked.window, call), asked.change));
    return nlohmann::json(nullptr);
}

// A change that takes no arguments.
template <auto value> Result<WindowChange> fixed(const Payload&, std::string_view, Call&) {
    // `value` is fixed at compile time, either a `turned` switch or an empty change such as
    // `Center`, so the payload is ignored and only the label is read.
    return WindowChange(value);
}

template <change::Switch::Which which>
Result<WindowChange> switched(const Payload& payload, std::string_view command, Call&) {
    // `set_resizable` with `{value: false}` becomes `Switch{resizable, false}`; a missing or
    // non-boolean value is an argument error.
    HULL_TRY(on, args::boolean(payload, {command, "value"}));
    return WindowChange(change::Switch{which, *on});
}

// A compile-time `Switch`, so a fixed on or off setting can be passed to `fixed` as its template
// value.
template <change::Switch::Which which, bool on>
constexpr change::Switch turned = change::Switch{which, on};

Result<WindowChange> read_title(const Payload& payload, std::string_view command, Call&) {
    // The title comes from the `value` key and is copied into an owned string for the `Title`
    // change.
    HULL_TRY(title, args::string(payload, {command, "value"}, "a string"));
    return WindowChange(change::Title{std::string(*title)});
}

Result<WindowChange> read_size(const Payload& payload, std::string_view command, Call&) {
    // `change_args::size` yields a value `WindowChange` is built from directly.
    HULL_TRY(size, change_args::size(payload, command));
    return WindowChange(*size);
}

template <change::SizeLimit::Bound bound>
Result<WindowChange> read_limit(const Payload& payload, std::string_view command, Call&) {
    HULL_TRY(size, change_args::optional_size(payload, command));
    if (!*size)
        return WindowChange(change::SizeLimit{bound, {}, {}});
    return WindowChange(change::SizeLimit{bound, (*size)->width, (*size)->height});
}

Result<WindowChange> read_position(const Payload& payload, std::string_view command, Call&) {
    // Parsed by the same helper that `read_cursor_position` uses.
    HULL_TRY(position, change_args::position(payload, command));
    return WindowChange(*position);
}

// Edges by the names the page's resize handles give.
constexpr std::array<std::pair<std::string_view, change::StartResizeDragging::Edge>, 8> edges{{
    {"North", change::StartResizeDragging::Edge::north},
    {"South", change::StartResizeDragging::Edge::south},
    {"East", change::StartResizeDragging::Edge::east},
    {"West", change::StartResizeDragging::Edge::west},
    {"NorthEast", change::StartResizeDragging::Edge::north_east},
    {"NorthWest", change::StartResizeDragging::Edge::north_west},
    {"SouthEast", change::StartResizeDragging::Edge::south_east},
    {"SouthWest", change::StartResizeDragging::Edge::south_west},
}};

// Linear search of the eight names; matching is exact, so `north` or `north_east` is rejected with
// the list of accepted names.
Result<WindowChange> read_resize(const Payload& payload, std::string_view command, Call&) {
    args::Key key{command, "value"};
    HULL_TRY(name, args::string(payload, key, "an edge"));
    for (const auto& [edge_name, edge] : edges)
        if (edge_name == *name)
            return WindowChange(change::StartResizeDragging{edge});
    return args::invalid(key, "`" + std::string(*name) +
                                  "` is not an edge: North, South, East, West, NorthEast, "
                                  "NorthWest, SouthEast or SouthWest");
}

// Absent or null gives a `UserAttention` with no kind; otherwise only the two exact lowercase
// strings are accepted.
Result<WindowChange> read_attention(const Payload& payload, std::string_view command, Call&) {
    args::Key key{command, "value"};
    HULL_TRY(kind, args::optional_string(payload, key, "\"critical\", \"informational\" or null"));
    if (!*kind)
        return WindowChange(change::UserAttention{});
    if (**kind == "critical")
        return WindowChange(change::UserAttention{change::UserAttention::Kind::critical});
    if (**kind == "informational")
        return WindowChange(change::UserAttention{change::UserAttention::Kind::informational});
    return args::invalid(key,
                         "expected \"critical\", \"informational\" or null, got `" + **kind + "`");
}

Result<WindowChange> read_theme(const Payload& payload, std::string_view command, Call&) {
    // The theme is optional and passed on as read, so an absent theme reaches the platform as an
    // empty value.
    HULL_TRY(theme, change_args::optional_theme(payload, {command, "value"}));
    return WindowChange(change::ThemeChange{*theme});
}

Result<WindowChange> read_background(const Payload& payload, std::string_view command, Call&) {
    // The colour is optional; whatever `optional_color` returns goes into `Background` unchanged.
    HULL_TRY(color, change_args::optional_color(payload, command));
    return WindowChange(change::Background{*color});
}

// Reading an image needs the call, which `optional_image` receives; the image, or its absence, is
// moved into `Icon`.
Result<WindowChange> read_icon(const Payload& payload, std::string_view command, Call& call) {
    HULL_TRY(image, change_args::optional_image(payload, command, call));
    return WindowChange(change::Icon{std::move(*image)});
}

// Same image reading as `read_icon`, but the result sets the overlay icon instead.
Result<WindowChange> read_overlay(const Payload& payload, std::string_view command, Call& call) {
    HULL_TRY(image, change_args::optional_image(payload, command, call));
    return WindowChange(change::OverlayIcon{std::move(*image)});
}

// The cursor names of the web's `cursor` property.
constexpr std::string_view cursor_names[] = {
    "default",     "crosshair",   "pointer",     "move",         "text",      "wait",
    "help",        "progress",    "not-allowed", "context-menu", "cell",      "vertical-text",
    "alias",       "copy",        "no-drop",     "grab",         "grabbing",  "all-scroll",
    "zoom-in",     "zoom-out",    "e-resize",    "n-resize",     "ne-resize", "nw-resize",
    "s-resize",    "se-resize",   "sw-resize",   "w-resize",     "ew-resize", "ns-resize",
    "nesw-resize", "nwse-resize", "col-resize",  "row-resize",
};

// Names are checked against `cursor_names` so an unknown name is rejected before the platform sees
// it; the accepted name is passed on as text.
Result<WindowChange> read_cursor_icon(const Payload& payload, std::string_view command, Call&) {
    args::Key key{command, "value"};
    HULL_TRY(name, args::string(payload, key, "a cursor name"));
    if (std::find(std::begin(cursor_names), std::end(cursor_names), *name) ==
        std::end(cursor_names))
        return args::invalid(key, "`" + std::string(*name) + "` is not a cursor name");
    return WindowChange(change::CursorIcon{std::string(*name)});
}

Result<WindowChange> read_cursor_position(const Payload& payload, std::string_view command, Call&) {
    // Reuses the window position parser and rebuilds its x and y as a `CursorPosition`.
    HULL_TRY(position, change_args::position(payload, command));
    return WindowChange(change::CursorPosition{position->x, position->y});
}

// The index is checked against the monitor count read at parse time: with two monitors, 2 is
// rejected as "there is no monitor 2".
Result<WindowChange> read_monitor(const Payload& payload, std::string_view command, Call& call) {
    args::Key key{command, "monitor"};
    HULL_TRY(index, args::unsigned_integer(payload, key, "a monitor index"));
    if (*index >= call.platform.desktop().monitors().size())
        return args::invalid(key, "there is no monitor " + std::to_string(*index));
    return WindowChange(change::FullscreenOnMonitor{static_cast<std::size_t>(*index)});
}

// Status names the page sends, mapped to progress bar states by exact match.
constexpr std::array<std::pair<std::string_view, change::ProgressBar::State>, 5> progress_states{{
    {"none", change::ProgressBar::State::none},
    {"normal", change::ProgressBar::State::normal},
    {"indeterminate", change::ProgressBar::State::indeterminate},
    {"paused", change::ProgressBar::State::paused},
    {"error", change::ProgressBar::State::error},
}};

// `status` and `progress` are each optional and read independently; whichever is missing keeps the
// default from `bar`.
Result<WindowChange> read_progress(const Payload& payload, std::string_view command, Call&) {
    change::ProgressBar bar;
    args::Key state_key{command, "status"};
    // When present, the status must be one of the five names in `progress_states`.
    HULL_TRY(state, args::optional_string(payload, state_key, "a progress state"));
    if (*state) {
        auto found = std::find_if(progress_states.begin(), progress_states.end(),
                                  [&](const auto& entry) { return entry.first == **state; });
        if (found == progress_states.end())
            return args::invalid(state_key, "`" + **state +
                                                "` is not none, normal, indeterminate, paused "
                                                "or error");
        bar.state = found->second;
    }
    // The raw value is read first so that null counts as not given, rather than failing the
    // unsigned read.
    HULL_TRY(given, args::optional_value(payload, {command, "progress"}));
    if (*given && !(*given)->is_null()) {
        HULL_TRY(progress, args::unsigned_integer(payload, {command, "progress"}, "0 to 100"));
        // Accepts 0 to 100 inclusive; 150 is rejected, while negatives are already refused by
        // `unsigned_integer`.
        if (*progress > 100)
            return args::invalid({command, "progress"}, "expected 0 to 100");
        bar.progress = *progress;
    }
    return WindowChange(bar);
}

Result<WindowChange> read_effects(const Payload& payload, std::string_view command, Call&) {
    args::Key key{command, "value"};
    // Absent or null under `value` gives an empty `Effects`.
    HULL_TRY(given, args::optional_value(payload, key));
    if (!*given || (*given)->is_null())
        return WindowChange(change::Effects{});
    // The list is parsed out of the `value` entry itself, with errors reported under the `effects`
    // key; only the effect names are set, and the other three `WindowEffects` fields stay empty.
    HULL_TRY(effects, args::string_list(Payload(**given), {command, "effects"}, "a list of effects",
                                        "an effect name"));
    return WindowChange(change::Effects{WindowEffects{std::move(*effects), {}, {}, {}}});
}

// Maximises a maximised window's opposite: restores it.
Answer toggle(const WindowLabel& window, Call& call) {
    // The direction comes from the snapshot: a maximised window gets `Switch{maximized, false}`
    // and any other gets true.
    HULL_TRY(state, state_of(window, call));
    HULL_CHECK(call.platform.windows().change_window(
        label_of(window, call),
        change::Switch{change::Switch::Which::maximized, !state->maximized}));
    return nlohmann::json(nullptr);
}

// Both size bounds for one window from a single `set_size_constraints` call.
struct Constraints {
    WindowLabel window;
    change::SizeLimit min, max;
};

// Width and height are each optional on their own, so a bound can limit one side and leave the
// other empty.
Result<change::SizeLimit> constraint(const Payload& payload, std::string_view command,
                                     change::SizeLimit::Bound bound, std::string_view width,
                                     std::string_view height) {
    HULL_TRY(read_width, change_args::optional_side(payload, {command, width}));
    HULL_TRY(read_height, change_args::optional_side(payload, {command, height}));
    return change::SizeLimit{bound, *read_width, *read_height};
}

// Label, then the minimum pair, then the maximum pair; the first failing read ends parsing.
Result<Constraints> read_constraints(const Payload& payload, std::string_view command) {
    HULL_TRY(window, read_label(payload, command));
    HULL_TRY(min,
             constraint(payload, command, change::SizeLimit::Bound::min, "minWidth", "minHeight"));
    HULL_TRY(max,
             constraint(payload, command, change::SizeLimit::Bound::max, "maxWidth", "maxHeight"));
    return Constraints{std::move(*window), *min, *max};
}

// The minimum is applied before the maximum, and a failed minimum stops before the maximum is
// sent, so a failure can leave only the first bound changed.
Answer constrain(const Constraints& asked, Call& call) {
    const std::string& label = label_of(asked.window, call);
    HULL_CHECK(call.platform.windows().change_window(label, asked.min));
    HULL_CHECK(call.platform.windows().change_window(label, asked.max));
    return nlohmann::json(nullptr);
}

// The application's windows as they are now. Everything here touches windows, so it runs on
// the UI thread.
class WindowFacility final : public Facility {
  public:
    // Also given to `with_unsupported` as the facility's name.
    std::string_view name() const override { return "window"; }

    // The drag regions and resize handles of title bars the page draws itself.
    std::vector<std::string> page_scripts() const override {
        // The drag-region script is handed over as an owned copy for the page.
        return {std::string(scripts::drag_regions)};
    }

    // Readers run first and handlers receive their output; commands that take no payload are
    // registered with the handler alone.
    CommandTable commands() const override {
        using S = WindowState;
        using W = change::Switch::Which;
        using Bound = change::SizeLimit::Bound;
        // Lists every window's label, so it takes no payload.
        auto all = [](Call& call) -> Answer {
            return nlohmann::json(call.platform.windows().window_labels());
        };
        // The cursor position comes from the desktop, not from any window, so no label is read.
        auto cursor = [](Call& call) -> Answer {
            return to_json(call.platform.desktop().cursor_position());
        };
        // Concepts of mobile systems, which a desktop window does not have.
        auto none = [](const WindowLabel&, Call&) -> Answer { return nlohmann::json(nullptr); };
        // The unary `+` on `all`, `cursor` and `none` turns each capture-free lambda into a plain
        // function pointer for `command`.
        return with_unsupported(
            name(),
            {
                command("get_all_windows", RunsOn::ui, +all),
                command("title", RunsOn::ui, read_label, query<[](const S& s) { return s.title; }>),
                command("theme", RunsOn::ui, read_label,
                        query<[](const S& s) { return theme_name(s.theme); }>),
                command("scale_factor", RunsOn::ui, read_label,
                        query<[](const S& s) { return s.scale_factor; }>),
                command("inner_size", RunsOn::ui, read_label,
                        query<[](const S& s) { return to_json(s.inner.size); }>),
                command("outer_size", RunsOn::ui, read_label,
                        query<[](const S& s) { return to_json(s.outer.size); }>),
                command("inner_position", RunsOn::ui, read_label,
                        query<[](const S& s) { return to_json(s.inner.position); }>),
                command("outer_position", RunsOn::ui, read_label,
                        query<[](const S& s) { return to_json(s.outer.position); }>),
                command("is_fullscreen", RunsOn::ui, read_label, flag<&S::fullscreen>),
                command("is_minimized", RunsOn::ui, read_label, flag<&S::minimized>),
                command("is_maximized", RunsOn::ui, read_label, flag<&S::maximized>),
                command("is_focused", RunsOn::ui, read_label, flag<&S::focused>),
                command("is_decorated", RunsOn::ui, read_label, flag<&S::decorated>),
                command("is_resizable", RunsOn::ui, read_label, flag<&S::resizable>),
                command("is_maximizable", RunsOn::ui, read_label, flag<&S::maximizable>),
                command("is_minimizable", RunsOn::ui, read_label, flag<&S::minimizable>),
                command("is_closable", RunsOn::ui, read_label, flag<&S::closable>),
                command("is_visible", RunsOn::ui, read_label, flag<&S::visible>),
                command("is_enabled", RunsOn::ui, read_label, flag<&S::enabled>),
                command("is_always_on_top", RunsOn::ui, read_label, flag<&S::always_on_top>),
                command("current_monitor", RunsOn::ui, read_label, current_monitor),
                command("primary_monitor", RunsOn::ui, primary_monitor),
                command("monitor_from_point", RunsOn::ui, read_point, monitor_from_point),
                command("available_monitors", RunsOn::ui, available_monitors),
                command("cursor_position", RunsOn::ui, +cursor),
                command("activity_name", RunsOn::ui, read_label, +none),
                command("scene_identifier", RunsOn::ui, read_label, +none),
                command("internal_toggle_maximize", RunsOn::ui, read_label,
                        internal_toggle_maximize),
                command("set_title", RunsOn::ui, read_change<read_title>, apply),
                command("set_size", RunsOn::ui, read_change<read_size>, apply),
                command("set_min_size", RunsOn::ui, read_change<read_limit<Bound::min>>, apply),
                command("set_max_size", RunsOn::ui, read_change<read_limit<Bound::max>>, apply),
                command("set_size_constraints", RunsOn::ui, read_constraints, constrain),
                command("set_position", RunsOn::ui, read_change<read_position>, apply),
                command("center", RunsOn::ui, read_change<fixed<change::Center{}>>, apply),
                command("show", RunsOn::ui, read_change<fixed<turned<W::visible, true>>>, apply),
                command("hide", RunsOn::ui, read_change<fixed<turned<W::visible, false>>>, apply),
                command("minimize", RunsOn::ui, read_change<fixed<turned<W::minimized, true>>>,
                        apply),
                command("unminimize", RunsOn::ui, read_change<fixed<turned<W::minimized, false>>>,
                        apply),
                command("maximize", RunsOn::ui, read_change<fixed<turned<W::maximized, true>>>,
                        apply),
                command("unmaximize", RunsOn::ui, read_change<fixed<turned<W::maximized, false>>>,
                        apply),
                command("toggle_maximize", RunsOn::ui, read_label, toggle),
                command("set_fullscreen", RunsOn::ui, read_change<switched<W::fullscreen>>, apply),
                command("set_fullscreen_on_monitor", RunsOn::ui, read_change<read_monitor>, apply),
                command("set_focus", RunsOn::ui, read_change<fixed<change::Focus{}>>, apply),
                command("close", RunsOn::ui, read_change<fixed<change::Close{}>>, apply),
                command("destroy", RunsOn::ui, read_change<fixed<change::Destroy{}>>, apply),
                command("set_resizable", RunsOn::ui, read_change<switched<W::resizable>>, apply),
                command("set_maximizable", RunsOn::ui, read_change<switched<W::maximizable>>,
                        apply),
                command("set_minimizable", RunsOn::ui, read_change<switched<W::minimizable>>,
                        apply),
                command("set_closable", RunsOn::ui, read_change<switched<W::closable>>, apply),
                command("set_decorations", RunsOn::ui, read_change<switched<W::decorations>>,
                        apply),
                command("set_always_on_top", RunsOn::ui, read_change<switched<W::always_on_top>>,
                        apply),
                command("set_always_on_bottom", RunsOn::ui,
                        read_change<switched<W::always_on_bottom>>, apply),
                command("set_skip_taskbar", RunsOn::ui, read_change<switched<W::skip_taskbar>>,
                        apply),
                command("set_focusable", RunsOn::ui, read_change<switched<W::focusable>>, apply),
                command("set_enabled", RunsOn::ui, read_change<switched<W::enabled>>, apply),
                command("set_content_protected", RunsOn::ui,
                        read_change<switched<W::content_protected>>, apply),
                command("set_visible_on_all_workspaces", RunsOn::ui,
                        read_change<switched<W::visible_on_all_workspaces>>, apply),
                command("set_shadow", RunsOn::ui, read_change<switched<W::shadow>>, apply),
                command("set_ignore_cursor_events", RunsOn::ui,
                        read_change<switched<W::ignore_cursor_events>>, apply),
                command("set_cursor_visible", RunsOn::ui, read_change<switched<W::cursor_visible>>,
                        apply),
                command("set_cursor_grab", RunsOn::ui, read_change<switched<W::cursor_grab>>,
                        apply),
                command("set_cursor_icon", RunsOn::ui, read_change<read_cursor_icon>, apply),
                command("set_cursor_position", RunsOn::ui, read_change<read_cursor_position>,
                        apply),
                command("start_dragging", RunsOn::ui, read_change<fixed<change::StartDragging{}>>,
                        apply),
                command("start_resize_dragging", RunsOn::ui, read_change<read_resize>, apply),
                command("request_user_attention", RunsOn::ui, read_change<read_attention>, apply),
                command("set_theme", RunsOn::ui, read_change<read_theme>, apply),
                command("set_background_color", RunsOn::ui, read_change<read_background>, apply),
                command("set_icon", RunsOn::ui, read_change<read_icon>, apply),
                command("set_overlay_icon", RunsOn::ui, read_change<read_overlay>, apply),
                command("set_progress_bar", RunsOn::ui, read_change<read_progress>, apply),
                command("set_effects", RunsOn::ui, read_change<read_effects>, apply),
                command("create", RunsOn::ui, read_window_options, open_asked_window),
            });
    }
};

} // namespace

// Each call makes a new instance; `WindowFacility` holds no state, so instances behave the same.
std::unique_ptr<Facility> window_facility() {
    return std::make_unique<WindowFacility>();
}

} // namespace hull
