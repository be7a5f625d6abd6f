/*
 * Serves page events. A page registers and removes listeners for named events, and emits an event
 * either to every listener or to one target. Each decoder validates the event name and target
 * first; the handler then runs on the UI thread against the platform's event hub. A page may not
 * emit names that begin with the platform's prefix.
 */
#include "hull/args.h"
#include "hull/event_hub.h"
#include "hull/platform_events.h"

#include "builtin_facilities.h"

namespace hull {
namespace {

// Names must pass `valid_event_name`; a rejected name gets the list of allowed characters in its
// error.
Result<std::string> read_event_name(const Payload& payload, std::string_view command) {
    HULL_TRY(name, args::string(payload, {command, "event"}, "a string"));
    if (!valid_event_name(*name))
        return args::invalid({command, "event"},
                             "event names hold only letters, digits, `-`, `/`, `:` and `_`");
    return std::string(*name);
}

// Absent or null: any target; a label: the window or web view of that label; or an object
// {"kind": "Any" | "Window" | "Webview" | "AnyLabel", "label": ...}.
Result<EventTarget> read_target(const Payload& payload, std::string_view command) {
    args::Key key{command, "target"};
    HULL_TRY(found, args::optional_value(payload, key));
    // A null pointer here means `target` is absent.
    const nlohmann::json* value = *found;
    if (!value || value->is_null())
        return EventTarget::any();
    // A bare string becomes a labelled target, without saying whether the label is a window or a
    // web view.
    if (value->is_string())
        return EventTarget::labelled(value->get<std::string>());
    auto kind = value->is_object() ? value->find("kind") : value->end();
    if (!value->is_object() || kind == value->end() || !kind->is_string())
        return args::invalid(key, "expected a label or a target object with a `kind`");
    const std::string& name = kind->get_ref<const std::string&>();
    if (name == "Any")
        return EventTarget::any();
    // Each of these kinds needs a `label` string: {"kind": "Window", "label": "main"} gives a
    // window target for "main". Only "Any", handled above, needs no label.
    static const std::pair<std::string_view, EventTarget::Kind> kinds[] = {
        {"Window", EventTarget::Kind::window},
        {"Webview", EventTarget::Kind::webview},
        {"AnyLabel", EventTarget::Kind::label}};
    for (auto [text, target_kind] : kinds) {
        if (name != text)
            continue;
        auto label = value->find("label");
        if (label == value->end() || !label->is_string())
            return args::invalid(key, "a `" + name + "` target needs a `label` string");
        return EventTarget{target_kind, label->get<std::string>()};
    }
    return args::invalid(key, "unknown target kind `" + name + "`");
}

struct ListenArgs {
    std::string event;
    EventTarget target;
    std::uint64_t handler = 0;
};

Result<ListenArgs> read_listen(const Payload& payload, std::string_view command) {
    HULL_TRY(event, read_event_name(payload, command));
    HULL_TRY(target, read_target(payload, command));
    // The page picks the handler id, and `listen` sends the same id back as its answer.
    HULL_TRY(handler, args::unsigned_integer(payload, {command, "handler"}, "a handler id"));
    return ListenArgs{std::move(*event), std::move(*target), *handler};
}

Answer listen(const ListenArgs& args, Call& call) {
    // The listener records the calling window and page alongside the event, handler and target.
    // Any error from the hub is passed on, and the hub's value is otherwise unused.
    HULL_TRY(listened, call.platform.events().listen(
                           {args.event, args.handler, args.target, call.window, call.page}));
    return nlohmann::json(args.handler);
}

struct UnlistenArgs {
    std::string event;
    std::uint64_t handler = 0;
};

Result<UnlistenArgs> read_unlisten(const Payload& payload, std::string_view command) {
    HULL_TRY(event, read_event_name(payload, command));
    // `unlisten` reads the id from `eventId`, whereas `listen` reads it from `handler`.
    HULL_TRY(handler, args::unsigned_integer(payload, {command, "eventId"}, "a handler id"));
    return UnlistenArgs{std::move(*event), *handler};
}

Answer unlisten(const UnlistenArgs& args, Call& call) {
    // The removal is keyed by the calling page, event name and handler id, and the page receives
    // null whatever the hub does.
    call.platform.events().unlisten(call.page, args.event, args.handler);
    return nlohmann::json(nullptr);
}

struct EmitArgs {
    std::string event;
    EventTarget target;
    nlohmann::json payload;
};

Result<EmitArgs> read_emit(const Payload& payload, std::string_view command) {
    HULL_TRY(event, read_event_name(payload, command));
    // Names under the platform's prefix are reserved for the platform's own events, so a page may
    // not emit them.
    if (event->starts_with(platform_event_prefix))
        return args::invalid({command, "event"}, "events named `" +
                                                     std::string(platform_event_prefix) +
                                                     "…` are the platform's own");
    // `emit` keeps the default-constructed target; only `emit_to` reads one.
    EventTarget target;
    if (command == "emit_to") {
        // `read_target` would read an absent target as any, so `emit_to` first insists that one is
        // given.
        HULL_CHECK(args::required_value(payload, {command, "target"}));
        HULL_TRY(read, read_target(payload, command));
        target = std::move(*read);
    }
    HULL_TRY(value, args::optional_value(payload, {command, "payload"}));
    // An absent `payload` is sent as JSON null.
    return EmitArgs{std::move(*event), std::move(target), *value ? **value : nullptr};
}

Answer emit(const EmitArgs& args, Call& call) {
    call.platform.events().emit(args.event, args.target, args.payload);
    return nlohmann::json(nullptr);
}

// Page events: listeners registered by the calling document, and emission to the listening
// documents of every window or of one target.
class EventFacility final : public Facility {
  public:
    std::string_view name() const override { return "event"; }

    // `emit` and `emit_to` share their decoder and handler; `read_emit` tells them apart by the
    // command name.
    CommandTable commands() const override {
        return {
            command("listen", RunsOn::ui, read_listen, listen),
            command("unlisten", RunsOn::ui, read_unlisten, unlisten),
            command("emit", RunsOn::ui, read_emit, emit),
            command("emit_to", RunsOn::ui, read_emit, emit),
        };
    }
};

} // namespace

std::unique_ptr<Facility> event_facility() {
    return std::make_unique<EventFacility>();
}

} // namespace hull
