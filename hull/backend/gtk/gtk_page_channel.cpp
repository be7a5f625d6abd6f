/*
 * Decodes the two message kinds the page process sends, "hull-calls" batches and "hull-page-ended"
 * pairs, and batches replies and events back to it. Each reader checks the message's name and
 * parameter type first and reports a mismatch as false or nullopt. Outbox writes records into one
 * page_wire writer until `send` sends them all as a single "hull-deliveries" message.
 */
#include "gtk_page_channel.h"

#include "page_wire_message.h"

namespace hull::page_channel {
namespace {

GVariant* parameters_of(WebKitUserMessage* message, const char* name, const char* type) {
    // A wrong name or type gives nullptr, so the caller can try the message against another
    // reader.
    if (g_strcmp0(webkit_user_message_get_name(message), name) != 0)
        return nullptr;
    GVariant* parameters = webkit_user_message_get_parameters(message);
    return parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(type)) ? parameters
                                                                                : nullptr;
}

} // namespace

bool read_calls(WebKitUserMessage* message, const std::function<void(const IncomingCall&)>& each) {
    GVariant* batch = parameters_of(message, "hull-calls", "ay");
    if (!batch)
        return false;
    // The texts point into the message's data, which outlives the loop.
    page_wire::Reader reader = page_wire::reader_of(batch);
    IncomingCall call;
    // Each call is six fields in order. The loop stops at the first field that fails to read, so
    // complete calls before a truncated one are still delivered and the batch still counts as
    // read.
    while (reader.number(call.frame) && reader.number(call.document) && reader.number(call.id) &&
           reader.text(call.document_origin) && reader.text(call.document_url) &&
           reader.text(call.text))
        each(call);
    return true;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> read_page_ended(WebKitUserMessage* message) {
    GVariant* parameters = parameters_of(message, "hull-page-ended", "(tt)");
    if (!parameters)
        return std::nullopt;
    std::pair<std::uint64_t, std::uint64_t> ended;
    g_variant_get(parameters, "(tt)", &ended.first, &ended.second);
    return ended;
}

void Outbox::add_reply(std::uint64_t call, Reply reply) {
    const std::string* json = reply.json();
    // The record's kind tells the page whether the text field holds JSON or raw bytes.
    writer_.kind(json ? page_wire::Kind::json_reply : page_wire::Kind::bytes_reply);
    writer_.number(call);
    writer_.flag(reply.ok);
    writer_.text(json ? std::string_view(*json)
                      : std::string_view(reinterpret_cast<const char*>(reply.bytes.data()),
                                         reply.bytes.size()));
}

void Outbox::add_event(const PageRef& page, const std::string& json) {
    writer_.kind(page_wire::Kind::event);
    writer_.number(page.frame);
    writer_.number(page.document);
    writer_.text(json);
}

bool Outbox::full() const {
    return writer_.full();
}

void Outbox::send(WebKitWebView* view) {
    // Nothing written means no message at all.
    if (writer_.empty())
        return;
    webkit_web_view_send_message_to_page(
        view, webkit_user_message_new("hull-deliveries", page_wire::message_parameters(writer_)),
        nullptr, nullptr, nullptr);
}

} // namespace hull::page_channel
