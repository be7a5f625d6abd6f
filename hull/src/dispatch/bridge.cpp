/*
 * Takes one raw message from a page and checks its invoke key. It then reads the call header and
 * decides, from the sender's origin and labels, whether the call may run. Only after that is the
 * payload decoded and the call handed to the dispatcher. Every failure after the key check is
 * answered as a rejection on the reply channel.
 */
#include "hull/bridge.h"

#include "hull/bridge_message.h"
#include "hull/invoke_key.h"

#include "dispatcher.h"
#include "permission_decision.h"

namespace hull {

void Bridge::receive(std::string_view message, const CallSender& sender, ReplyChannel::Sink sink) {
    // A message without the right key is dropped with no answer at all, because the reply channel
    // is built only after this check.
    if (!key_matches(parts_.invoke_key, message_key(message)))
        return;
    ReplyChannel reply(std::move(sink));

    // The envelope is everything after the key.
    auto header = read_call_header(message.substr(parts_.invoke_key.size()));
    if (!header)
        return reply.reject(header.error());
    // The request holds the command's text from here on; its key is read from that text once
    // and carried to the dispatcher.
    InvokeRequest request{
        std::move(header->command),
        {},
        std::move(reply),
        sender.window_label,
        sender.page.webview,
        decide_origin(sender.document_origin, sender.document_url, parts_.frontend,
                      assets_of(sender.page.webview)),
        {},
        sender.page};
    CommandKey key = CommandKey::parse(request.command);
    auto verdict =
        decide_call(*parts_.gate, key, request.window_label, request.webview_label, request.origin);
    if (!verdict.dispatch)
        return request.reply.reject("Command " + request.command + " not allowed by ACL");

    // Arguments are decoded only after the permission check, so a refused call costs no payload
    // parsing.
    auto payload = read_call_payload(*header);
    if (!payload)
        return request.reply.reject(payload.error());
    request.payload = std::move(*payload);
    request.grants = std::move(verdict.grants);
    parts_.dispatcher->dispatch(key, std::move(request));
}

// A webview with no asset origin of its own falls back to the application-wide one.
const AssetOrigin& Bridge::assets_of(std::string_view webview) const {
    auto found = parts_.webview_assets.find(webview);
    return found == parts_.webview_assets.end() ? parts_.assets : found->second;
}

} // namespace hull
