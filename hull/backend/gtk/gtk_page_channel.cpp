#include "gtk_page_channel.h"

namespace hull::page_channel {
namespace {

GVariant* parameters_of(WebKitUserMessage* message, const char* name, const char* type) {
    if (g_strcmp0(webkit_user_message_get_name(message), name) != 0)
        return nullptr;
    GVariant* parameters = webkit_user_message_get_parameters(message);
    return parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE(type)) ? parameters
                                                                                : nullptr;
}

} // namespace

std::optional<IncomingCall> read_call(WebKitUserMessage* message) {
    GVariant* parameters = parameters_of(message, "hull-call", "(ssttay)");
    if (!parameters)
        return std::nullopt;
    IncomingCall call;
    const char* origin = nullptr;
    const char* url = nullptr;
    GVariant* bytes = nullptr;
    g_variant_get(parameters, "(&s&stt@ay)", &origin, &url, &call.frame, &call.document, &bytes);
    gsize length = 0;
    const auto* text =
        static_cast<const char*>(g_variant_get_fixed_array(bytes, &length, sizeof(char)));
    // The child variant shares the message's data, which outlives this call.
    call.text = std::string_view(text ? text : "", length);
    g_variant_unref(bytes);
    call.document_origin = origin;
    call.document_url = url;
    return call;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> read_page_ended(WebKitUserMessage* message) {
    GVariant* parameters = parameters_of(message, "hull-page-ended", "(tt)");
    if (!parameters)
        return std::nullopt;
    std::pair<std::uint64_t, std::uint64_t> ended;
    g_variant_get(parameters, "(tt)", &ended.first, &ended.second);
    return ended;
}

namespace {

GVariant* bytes_reply(Bytes&& bytes) {
    auto* owned = new Bytes(std::move(bytes));
    GBytes* data = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer bytes) { delete static_cast<Bytes*>(bytes); },
        owned);
    GVariant* array = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, data, TRUE);
    g_bytes_unref(data);
    return g_variant_new_tuple(&array, 1);
}

} // namespace

void answer_call(WebKitUserMessage* message, Reply reply) {
    GVariant* parameters = nullptr;
    if (const std::string* json = reply.json())
        parameters = g_variant_new("(bs)", reply.ok, json->c_str());
    else
        parameters = bytes_reply(std::move(reply.bytes));
    webkit_user_message_send_reply(message, webkit_user_message_new("hull-reply", parameters));
}

void send_to_page(WebKitWebView* view, const PageRef& page, const std::string& json) {
    webkit_web_view_send_message_to_page(
        view,
        webkit_user_message_new("hull-event",
                                g_variant_new("(tts)", page.frame, page.document, json.c_str())),
        nullptr, nullptr, nullptr);
}

} // namespace hull::page_channel
