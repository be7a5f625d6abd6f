#include "hull/bridge.h"

#include "hull/bridge_message.h"
#include "hull/invoke_key.h"

#include "dispatcher.h"
#include "permission_decision.h"

namespace hull {

void Bridge::receive(std::string_view message, const CallSender& sender, ReplyChannel::Sink sink) {
    if (!key_matches(parts_.invoke_key, message_key(message)))
        return;
    ReplyChannel reply(std::move(sink));

    auto header = read_call_header(message.substr(parts_.invoke_key.size()));
    if (!header)
        return reply.reject(header.error());
    Origin origin = decide_origin(sender.document_origin, sender.document_url, parts_.frontend,
                                  parts_.assets);
    auto verdict = decide_call(*parts_.gate, header->command, sender.window_label,
                               sender.page.webview, origin);
    if (!verdict.dispatch)
        return reply.reject("Command " + header->command + " not allowed by ACL");

    auto payload = read_call_payload(*header);
    if (!payload)
        return reply.reject(payload.error());
    parts_.dispatcher->dispatch(InvokeRequest{std::move(header->command), std::move(*payload),
                                              std::move(reply), sender.window_label,
                                              sender.page.webview, std::move(origin),
                                              std::move(verdict.grants), sender.page});
}

} // namespace hull
