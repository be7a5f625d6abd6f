/*
 * Routes one message from a webview to the handler for its command. receive first checks the
 * invoke key that prefixes the message and drops a mismatch without any reply. It then parses the
 * envelope, works out the caller's origin and asks the gate whether the command is allowed. Names
 * of the form "plugin:<facility>|<command>" go to the first facility with that name and all others
 * go to the command handler; each failure after the key check is answered through the reply
 * channel.
 */
#include "hull/bridge.h"

#include "hull/bridge_message.h"
#include "hull/invoke_key.h"

namespace hull {
namespace {

constexpr std::string_view facility_prefix = "plugin:";

struct Route {
    bool facility = false;
    std::string_view facility_name;
    std::string_view command;
};

// "plugin:fs|read|x" gives facility fs and command read, because anything after a second bar is
// dropped. "plugin:fs" gives an empty command, and names without the prefix pass through whole.
Route classify(std::string_view name) {
    if (!name.starts_with(facility_prefix))
        return Route{false, {}, name};
    std::string_view rest = name.substr(facility_prefix.size());
    auto bar = rest.find('|');
    if (bar == std::string_view::npos)
        return Route{true, rest, {}};
    std::string_view command = rest.substr(bar + 1);
    return Route{true, rest.substr(0, bar), command.substr(0, command.find('|'))};
}

} // namespace

void Bridge::receive(std::string_view message, const CallSender& sender, ReplyChannel::Sink sink) {
    if (!key_matches(parts_.invoke_key, message_key(message)))
        return;
    ReplyChannel reply(std::move(sink));

    auto call = parse_bridge_envelope(message.substr(parts_.invoke_key.size()));
    if (!call)
        return reply.reject(call.error());

    Origin origin = decide_origin(sender.frame_url, parts_.frontend, parts_.assets);
    auto decision =
        parts_.gate->check(call->command, sender.window_label, sender.webview_label, origin);

    Route route = classify(call->command);
    bool channel_fetch = route.facility && route.facility_name == channel_facility_name &&
                         route.command == channel_fetch_command;
    // The ACL verdict is enforced for facility commands, for callers from a non-local origin, and
    // for local callers once an app manifest is present. A local core command with no manifest
    // runs regardless, and the channel fetch command is exempt.
    bool decided = route.facility || !origin.local || decision.app_manifest_present;
    if (decided && !decision.allowed && !channel_fetch)
        return reply.reject("Command " + call->command + " not allowed by ACL");

    InvokeRequest request{call->command,
                          std::move(call->payload),
                          std::move(reply),
                          sender.window_label,
                          sender.webview_label,
                          std::move(origin),
                          std::move(decision.grants)};
    if (!route.facility) {
        // The reply is used after the request was handed over, so a handler that returns false
        // must leave the request in place.
        if (!parts_.command_handler->handle(std::move(request)))
            request.reply.reject("Command " + request.command + " not found");
        return;
    }
    for (const auto& facility : *parts_.facilities) {
        if (facility->name() != route.facility_name)
            continue;
        std::string command(route.command);
        if (!facility->handle(command, std::move(request), *parts_.facility_context))
            request.reply.reject("Command " + command + " not found");
        return;
    }
    request.reply.reject("plugin " + std::string(route.facility_name) + " not found");
}

} // namespace hull
