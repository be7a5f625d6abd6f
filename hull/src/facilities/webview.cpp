/*
 * Implements the "webview" facility under the rule that each window holds one web view that fills
 * it. Commands name a web view by an optional label and fall back to the calling page's web view.
 * Most commands read a label plus one WebviewChange and hand both to the platform's windows
 * interface. Size and close act on the web view's window, found by scanning the web view list.
 * Position, auto-resize and reparent accept only what already holds and otherwise answer a
 * fills-its-window error. with_unsupported then replaces or adds, by name, the commands this
 * system lacks.
 */
#include "hull/args.h"
#include "hull/platform/windows.h"

#include "builtin_facilities.h"
#include "change_args.h"
#include "geometry_json.h"
#include "unsupported_commands.h"
#include "window_options.h"

#include <cmath>

namespace hull {
namespace {

using platform::WebviewChange;
namespace change = platform::webview_change;

// A web view command may name its web view; the calling one when it does not.
struct WebviewLabel {
    std::optional<std::string> label;
};

Result<WebviewLabel> read_label(const Payload& payload, std::string_view command) {
    HULL_TRY(label, args::optional_string(payload, {command, "label"}, "a web view label"));
    return WebviewLabel{std::move(*label)};
}

Result<platform::Rect> bounds_of(const WebviewLabel& webview, Call& call) {
    // Without a label, the calling page's web view is used.
    const std::string& label = webview.label ? *webview.label : call.page.webview;
    auto bounds = call.platform.windows().webview_bounds(label);
    if (!bounds)
        return Error{"web view `" + label + "` not found"};
    return *bounds;
}

Answer get_all_webviews(Call& call) {
    nlohmann::json list = nlohmann::json::array();
    // Each entry carries the web view's label and its window's label; with no web views the answer
    // is [].
    for (const auto& webview : call.platform.windows().webviews())
        list.push_back({{"label", webview.label}, {"windowLabel", webview.window_label}});
    return list;
}

Answer webview_position(const WebviewLabel& webview, Call& call) {
    HULL_TRY(bounds, bounds_of(webview, call));
    return to_json(bounds->position);
}

Answer webview_size(const WebviewLabel& webview, Call& call) {
    HULL_TRY(bounds, bounds_of(webview, call));
    return to_json(bounds->size);
}

Answer internal_toggle_devtools(Call& call) {
    // Always the calling page's web view; this command takes no label.
    HULL_TRY(toggled, call.platform.windows().toggle_devtools(call.page.webview));
    return nlohmann::json(nullptr);
}

// Returns a reference into `webview` or `call`, valid only while both live.
const std::string& label_of(const WebviewLabel& webview, const Call& call) {
    return webview.label ? *webview.label : call.page.webview;
}

// The window a web view fills: here every window holds one web view.
Result<std::string> window_of(const WebviewLabel& webview, Call& call) {
    const std::string& label = label_of(webview, call);
    // A linear scan of the platform's list; the first web view with the label decides the window.
    for (const auto& info : call.platform.windows().webviews())
        if (info.label == label)
            return info.window_label;
    return Error{"web view `" + label + "` not found"};
}

struct Change {
    WebviewLabel webview;
    WebviewChange change;
};

using ChangeReader = Result<WebviewChange> (*)(const Payload&, std::string_view command);

template <ChangeReader read>
Result<Change> read_change(const Payload& payload, std::string_view command) {
    HULL_TRY(webview, read_label(payload, command));
    HULL_TRY(change, read(payload, command));
    return Change{std::move(*webview), std::move(*change)};
}

Answer apply(const Change& asked, Call& call) {
    // One handler for every change command; the reader chosen in the table decides which change is
    // sent.
    HULL_CHECK(call.platform.windows().change_webview(label_of(asked.webview, call), asked.change));
    return nlohmann::json(nullptr);
}

// A reader for changes that take no arguments: the change is fixed at compile time, e.g.
// Visible{true} for webview_show.
template <auto value> Result<WebviewChange> fixed(const Payload&, std::string_view) {
    return WebviewChange(value);
}

Result<WebviewChange> read_zoom(const Payload& payload, std::string_view command) {
    args::Key key{command, "value"};
    HULL_TRY(factor, args::number(payload, key, "a zoom factor"));
    // The finiteness check comes first so NaN and infinities are refused; both bounds are
    // inclusive, so 0.2 and 10 pass and 0.1 does not.
    if (!std::isfinite(*factor) || *factor < 0.2 || *factor > 10)
        return args::invalid(key, "expected a zoom factor from 0.2 to 10");
    return WebviewChange(change::Zoom{*factor});
}

Result<WebviewChange> read_background(const Payload& payload, std::string_view command) {
    // An absent colour is passed on as an empty optional inside the change.
    HULL_TRY(color, change_args::optional_color(payload, command));
    return WebviewChange(change::Background{*color});
}

// A web view fills its window, so its size is its window's client area, and it closes with it.
struct SizeArgs {
    WebviewLabel webview;
    platform::window_change::Size size;
};

Result<SizeArgs> read_size(const Payload& payload, std::string_view command) {
    HULL_TRY(webview, read_label(payload, command));
    HULL_TRY(size, change_args::size(payload, command));
    return SizeArgs{std::move(*webview), *size};
}

Answer set_size(const SizeArgs& args, Call& call) {
    // Resizes the window found for this web view, not the web view itself.
    HULL_TRY(window, window_of(args.webview, call));
    HULL_CHECK(call.platform.windows().change_window(*window, args.size));
    return nlohmann::json(nullptr);
}

Answer close_webview(const WebviewLabel& webview, Call& call) {
    HULL_TRY(window, window_of(webview, call));
    // Closing a web view destroys its whole window.
    HULL_CHECK(call.platform.windows().change_window(*window, platform::window_change::Destroy{}));
    return nlohmann::json(nullptr);
}

// What a web view that fills its window cannot do: its only place is the window's corner, and
// it always follows the window's size.
Error fills_its_window(const std::string& label) {
    return Error{"the web view `" + label + "` fills its window: a window holds one web view"};
}

struct PositionArgs {
    WebviewLabel webview;
    platform::window_change::Position position;
};

Result<PositionArgs> read_position(const Payload& payload, std::string_view command) {
    HULL_TRY(webview, read_label(payload, command));
    HULL_TRY(position, change_args::position(payload, command));
    return PositionArgs{std::move(*webview), *position};
}

Answer set_position(const PositionArgs& args, Call& call) {
    // The web view must exist before the position is judged. Only (0, 0) is accepted, as a no-op:
    // {x:0,y:0} answers null, {x:5,y:0} the fills-its-window error.
    HULL_CHECK(window_of(args.webview, call));
    if (args.position.x != 0 || args.position.y != 0)
        return fills_its_window(label_of(args.webview, call));
    return nlohmann::json(nullptr);
}

struct FlagArgs {
    WebviewLabel webview;
    bool on = false;
};

Result<FlagArgs> read_flag(const Payload& payload, std::string_view command) {
    HULL_TRY(webview, read_label(payload, command));
    HULL_TRY(on, args::boolean(payload, {command, "value"}));
    return FlagArgs{std::move(*webview), *on};
}

Answer set_auto_resize(const FlagArgs& args, Call& call) {
    HULL_CHECK(window_of(args.webview, call));
    // Only `true` is accepted, and it changes nothing.
    if (!args.on)
        return fills_its_window(label_of(args.webview, call));
    return nlohmann::json(nullptr);
}

struct ReparentArgs {
    WebviewLabel webview;
    std::string window;
};

Result<ReparentArgs> read_reparent(const Payload& payload, std::string_view command) {
    HULL_TRY(webview, read_label(payload, command));
    HULL_TRY(window, args::string(payload, {command, "window"}, "a window label"));
    return ReparentArgs{std::move(*webview), std::string(*window)};
}

// Its own window is the only one a web view may be in.
Answer reparent(const ReparentArgs& args, Call& call) {
    HULL_TRY(window, window_of(args.webview, call));
    // The target window is checked first, so an unknown window answers "not found" rather than the
    // fills-its-window error; naming its own window is a no-op.
    if (!call.platform.windows().window_state(args.window))
        return Error{"window `" + args.window + "` not found"};
    if (*window != args.window)
        return fills_its_window(label_of(args.webview, call));
    return nlohmann::json(nullptr);
}

Answer create_webview(Call&) {
    // Always refused, whatever the payload.
    return Error{"a window holds one web view: make a window with its web view with "
                 "create_webview_window"};
}

// The application's web views and the calling web view's inspector. UI thread.
class WebviewFacility final : public Facility {
  public:
    std::string_view name() const override { return "webview"; }

    CommandTable commands() const override {
        // Any command listed as unsupported for this facility on this system replaces the entry of
        // that name below, or is added after them.
        return with_unsupported(
            name(), {
                        command("get_all_webviews", RunsOn::ui, get_all_webviews),
                        command("webview_position", RunsOn::ui, read_label, webview_position),
                        command("webview_size", RunsOn::ui, read_label, webview_size),
                        command("internal_toggle_devtools", RunsOn::ui, internal_toggle_devtools),
                        command("set_webview_zoom", RunsOn::ui, read_change<read_zoom>, apply),
                        command("set_webview_background_color", RunsOn::ui,
                                read_change<read_background>, apply),
                        command("set_webview_focus", RunsOn::ui,
                                read_change<fixed<change::Focus{}>>, apply),
                        command("print", RunsOn::ui, read_change<fixed<change::Print{}>>, apply),
                        command("webview_show", RunsOn::ui,
                                read_change<fixed<change::Visible{true}>>, apply),
                        command("webview_hide", RunsOn::ui,
                                read_change<fixed<change::Visible{false}>>, apply),
                        command("clear_all_browsing_data", RunsOn::ui,
                                read_change<fixed<change::ClearBrowsingData{}>>, apply),
                        command("webview_close", RunsOn::ui, read_label, close_webview),
                        command("set_webview_size", RunsOn::ui, read_size, set_size),
                        command("set_webview_position", RunsOn::ui, read_position, set_position),
                        command("set_webview_auto_resize", RunsOn::ui, read_flag, set_auto_resize),
                        command("reparent", RunsOn::ui, read_reparent, reparent),
                        command("create_webview_window", RunsOn::ui, read_window_options,
                                open_asked_window),
                        command("create_webview", RunsOn::ui, create_webview),
                    });
    }
};

} // namespace

std::unique_ptr<Facility> webview_facility() {
    return std::make_unique<WebviewFacility>();
}

} // namespace hull
