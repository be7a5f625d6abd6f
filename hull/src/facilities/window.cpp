#include "hull/args.h"
#include "hull/platform/desktop.h"
#include "hull/platform/windows.h"

#include "builtin_facilities.h"
#include "geometry_json.h"

#include <algorithm>

namespace hull {
namespace {

using platform::Monitor;
using platform::Rect;
using platform::WindowState;

// Every window command may name its window; the calling window when it does not.
struct WindowLabel {
    std::optional<std::string> label;
};

Result<WindowLabel> read_label(const Payload& payload, std::string_view command) {
    HULL_TRY(label, args::optional_string(payload, {command, "label"}, "a window label"));
    return WindowLabel{std::move(*label)};
}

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
    return nlohmann::json(read(*state));
}

template <bool WindowState::*member> Answer flag(const WindowLabel& window, Call& call) {
    return query<[](const WindowState& state) { return state.*member; }>(window, call);
}

std::int64_t overlap(const Rect& a, const Rect& b) {
    std::int64_t width = std::min(a.position.x + a.size.width, b.position.x + b.size.width) -
                         std::max(a.position.x, b.position.x);
    std::int64_t height = std::min(a.position.y + a.size.height, b.position.y + b.size.height) -
                          std::max(a.position.y, b.position.y);
    return width > 0 && height > 0 ? width * height : 0;
}

nlohmann::json monitor_or_null(const std::vector<Monitor>& monitors,
                               std::optional<std::size_t> index) {
    return index && *index < monitors.size() ? to_json(monitors[*index]) : nullptr;
}

// The monitor that shows most of the window.
Answer current_monitor(const WindowLabel& window, Call& call) {
    HULL_TRY(state, state_of(window, call));
    auto monitors = call.platform.desktop().monitors();
    std::optional<std::size_t> best;
    std::int64_t best_overlap = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (auto shared = overlap(monitors[i].area, state->outer); shared > best_overlap) {
            best = i;
            best_overlap = shared;
        }
    }
    return monitor_or_null(monitors, best);
}

Answer primary_monitor(Call& call) {
    return monitor_or_null(call.platform.desktop().monitors(),
                           call.platform.desktop().primary_monitor());
}

Answer available_monitors(Call& call) {
    nlohmann::json list = nlohmann::json::array();
    for (const Monitor& monitor : call.platform.desktop().monitors())
        list.push_back(to_json(monitor));
    return list;
}

struct Point {
    platform::Position position;
};

Result<Point> read_point(const Payload& payload, std::string_view command) {
    HULL_TRY(x, args::number(payload, {command, "x"}, "a number"));
    HULL_TRY(y, args::number(payload, {command, "y"}, "a number"));
    return Point{{static_cast<std::int64_t>(*x), static_cast<std::int64_t>(*y)}};
}

Answer monitor_from_point(const Point& point, Call& call) {
    auto monitors = call.platform.desktop().monitors();
    auto found = std::find_if(monitors.begin(), monitors.end(), [&](const Monitor& monitor) {
        return monitor.area.contains(point.position);
    });
    return found == monitors.end() ? nullptr : to_json(*found);
}

Answer internal_toggle_maximize(const WindowLabel& window, Call& call) {
    HULL_CHECK(state_of(window, call));
    call.platform.windows().toggle_maximize(window.label ? *window.label : call.window);
    return nlohmann::json(nullptr);
}

// The application's windows as they are now. Everything here touches windows, so it runs on
// the UI thread.
class WindowFacility final : public Facility {
  public:
    std::string_view name() const override { return "window"; }

    CommandTable commands() const override {
        using S = WindowState;
        auto all = [](Call& call) -> Answer {
            return nlohmann::json(call.platform.windows().window_labels());
        };
        auto cursor = [](Call& call) -> Answer {
            return to_json(call.platform.desktop().cursor_position());
        };
        // Concepts of mobile systems, which a desktop window does not have.
        auto none = [](const WindowLabel&, Call&) -> Answer { return nlohmann::json(nullptr); };
        return {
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
            command("internal_toggle_maximize", RunsOn::ui, read_label, internal_toggle_maximize),
        };
    }
};

} // namespace

std::unique_ptr<Facility> window_facility() {
    return std::make_unique<WindowFacility>();
}

} // namespace hull
