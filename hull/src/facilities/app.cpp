/*
 * Builds the "app" facility's command table: read-only application facts, listeners for the two
 * application-level events, an immediate exit, the default window icon and a theme for every
 * window. Commands with arguments pair a reader, which validates the payload and reports a bad
 * field by key, with a handler that takes the parsed result. Every command runs on the UI thread,
 * and the table is passed through with_unsupported under the facility's name.
 */
#include "hull/args.h"
#include "hull/platform_events.h"
#include "hull/event_hub.h"
#include "hull/package_type.h"
#include "hull/version.h"

#include "hull/image.h"
#include "hull/platform/windows.h"
#include "hull/resource_table.h"

#include "builtin_facilities.h"
#include "change_args.h"
#include "unsupported_commands.h"

#include <algorithm>

namespace hull {
namespace {

// Application-level events a page may listen for.
constexpr std::string_view app_events[] = {app_theme_changed_event, app_exit_requested_event};

struct ListenerArgs {
    std::string event;
    std::uint64_t handler = 0;
};

Result<ListenerArgs> read_listener(const Payload& payload, std::string_view command) {
    HULL_TRY(event, args::string(payload, {command, "event"}, "a string"));
    // Only names in app_events are accepted; any other event is refused as invalid, naming it in
    // backticks.
    if (std::find(std::begin(app_events), std::end(app_events), *event) == std::end(app_events))
        return args::invalid({command, "event"},
                             "`" + std::string(*event) + "` is not an application event");
    HULL_TRY(handler, args::unsigned_integer(payload, {command, "handler"}, "a handler id"));
    return ListenerArgs{std::string(*event), *handler};
}

Answer register_listener(const ListenerArgs& args, Call& call) {
    // The listener gets an any filter along with the calling window and page. A repeated handler
    // replaces the earlier registration, and the hub's per-page limit error comes back to the
    // page.
    HULL_TRY(listened, call.platform.events().listen(
                           {args.event, args.handler, EventTarget::any(), call.window, call.page}));
    // The handler id is echoed back to the page.
    return nlohmann::json(args.handler);
}

Answer remove_listener(const ListenerArgs& args, Call& call) {
    // Removing a listener that is not registered does nothing and still answers null.
    call.platform.events().unlisten(call.page, args.event, args.handler);
    return nlohmann::json(nullptr);
}

struct ExitArgs {
    int code = 0;
};

Result<ExitArgs> read_exit(const Payload& payload, std::string_view command) {
    args::Key key{command, "code"};
    HULL_TRY(given, args::optional_value(payload, key));
    // A missing or null code means exit code 0.
    if (!*given || (*given)->is_null())
        return ExitArgs{};
    // Only integers within a 32-bit int pass: 2147483648 and 1.5 are both refused.
    if (!(*given)->is_number_integer() || (*given)->get<std::int64_t>() < -2147483647 - 1 ||
        (*given)->get<std::int64_t>() > 2147483647)
        return args::invalid(key, "expected an integer exit code, got " + args::describe(**given));
    return ExitArgs{static_cast<int>((*given)->get<std::int64_t>())};
}

// Ends the application at once, with no exit request: the page asked for it.
Answer exit_app(const ExitArgs& args, Call& call) {
    call.platform.windows().end_loop(args.code);
    return nlohmann::json(nullptr);
}

// The application's icon as an image resource of the calling web view; null when it has none.
Answer default_window_icon(Call& call) {
    const auto& icon = call.platform.app().default_window_icon;
    if (!icon)
        return nlohmann::json(nullptr);
    // The image is registered under the calling web view's owner, so the id answered belongs to
    // that web view.
    HULL_TRY(id, call.platform.resources().add(call.platform.resources().owner(call.page.webview),
                                               std::make_shared<Image>(*icon)));
    return nlohmann::json(*id);
}

struct ThemeArgs {
    std::optional<Theme> theme;
};

Result<ThemeArgs> read_theme(const Payload& payload, std::string_view command) {
    // The theme stays optional and is handed as it is to every window.
    HULL_TRY(theme, change_args::optional_theme(payload, {command, "value"}));
    return ThemeArgs{*theme};
}

// Every window takes the theme.
Answer set_app_theme(const ThemeArgs& args, Call& call) {
    platform::Windows& windows = call.platform.windows();
    for (const std::string& label : windows.window_labels())
        HULL_CHECK(windows.change_window(label, platform::window_change::ThemeChange{args.theme}));
    return nlohmann::json(nullptr);
}

// Name, version and identifier of the program, the platform's own version, the package type,
// the address of the application's own scheme that started it, and listeners for
// application-level events.
class AppFacility final : public Facility {
  public:
    std::string_view name() const override { return "app"; }

    CommandTable commands() const override {
        return with_unsupported(
            name(),
            {
                command("name", RunsOn::ui,
                        [](Call& call) -> Answer {
                            return nlohmann::json(call.platform.app().package.name);
                        }),
                command("version", RunsOn::ui,
                        [](Call& call) -> Answer {
                            return nlohmann::json(call.platform.app().package.version.to_string());
                        }),
                command("identifier", RunsOn::ui,
                        [](Call& call) -> Answer {
                            return nlohmann::json(call.platform.app().config.identifier);
                        }),
                command("hull_version", RunsOn::ui,
                        [](Call&) -> Answer { return nlohmann::json(hull_version); }),
                command("bundle_type", RunsOn::ui,
                        [](Call&) -> Answer { return nlohmann::json(package_type()); }),
                command("supports_multiple_windows", RunsOn::ui,
                        [](Call&) -> Answer { return nlohmann::json(true); }),
                command("start_url", RunsOn::ui,
                        [](Call& call) -> Answer {
                            const auto& url = call.platform.start_url();
                            // With no start address the page gets null.
                            return url ? nlohmann::json(*url) : nlohmann::json(nullptr);
                        }),
                command("register_listener", RunsOn::ui, read_listener, register_listener),
                command("remove_listener", RunsOn::ui, read_listener, remove_listener),
                command("exit", RunsOn::ui, read_exit, exit_app),
                command("default_window_icon", RunsOn::ui, default_window_icon),
                command("set_app_theme", RunsOn::ui, read_theme, set_app_theme),
            });
    }
};

} // namespace

std::unique_ptr<Facility> app_facility() {
    return std::make_unique<AppFacility>();
}

} // namespace hull
