#include "hull/args.h"
#include "hull/platform/windows.h"

#include "builtin_facilities.h"
#include "geometry_json.h"

namespace hull {
namespace {

// A web view command may name its web view; the calling one when it does not.
struct WebviewLabel {
    std::optional<std::string> label;
};

Result<WebviewLabel> read_label(const Payload& payload, std::string_view command) {
    HULL_TRY(label, args::optional_string(payload, {command, "label"}, "a web view label"));
    return WebviewLabel{std::move(*label)};
}

Result<platform::Rect> bounds_of(const WebviewLabel& webview, Call& call) {
    const std::string& label = webview.label ? *webview.label : call.page.webview;
    auto bounds = call.platform.windows().webview_bounds(label);
    if (!bounds)
        return Error{"web view `" + label + "` not found"};
    return *bounds;
}

Answer get_all_webviews(Call& call) {
    nlohmann::json list = nlohmann::json::array();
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
    HULL_TRY(toggled, call.platform.windows().toggle_devtools(call.page.webview));
    return nlohmann::json(nullptr);
}

// The application's web views and the calling web view's inspector. UI thread.
class WebviewFacility final : public Facility {
  public:
    std::string_view name() const override { return "webview"; }

    CommandTable commands() const override {
        return {
            command("get_all_webviews", RunsOn::ui, get_all_webviews),
            command("webview_position", RunsOn::ui, read_label, webview_position),
            command("webview_size", RunsOn::ui, read_label, webview_size),
            command("internal_toggle_devtools", RunsOn::ui, internal_toggle_devtools),
        };
    }
};

} // namespace

std::unique_ptr<Facility> webview_facility() {
    return std::make_unique<WebviewFacility>();
}

} // namespace hull
