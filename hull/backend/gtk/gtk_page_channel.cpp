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

constexpr std::size_t batch_bytes = 1 << 20;

} // namespace

bool read_calls(WebKitUserMessage* message, const std::function<void(const IncomingCall&)>& each) {
    GVariant* batch = parameters_of(message, "hull-calls", "a(sstttay)");
    if (!batch)
        return false;
    GVariantIter iter;
    g_variant_iter_init(&iter, batch);
    IncomingCall call;
    const char* origin = nullptr;
    const char* url = nullptr;
    GVariant* bytes = nullptr;
    while (g_variant_iter_next(&iter, "(&s&sttt@ay)", &origin, &url, &call.frame, &call.document,
                               &call.id, &bytes)) {
        gsize length = 0;
        const auto* text =
            static_cast<const char*>(g_variant_get_fixed_array(bytes, &length, sizeof(char)));
        // The children share the message's data, which outlives the loop.
        call.text = std::string_view(text ? text : "", length);
        call.document_origin = origin;
        call.document_url = url;
        each(call);
        g_variant_unref(bytes);
    }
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

Outbox::~Outbox() {
    for (GVariant* item : items_)
        g_variant_unref(item);
}

void Outbox::add(GVariant* item) {
    item = g_variant_ref_sink(g_variant_new_variant(item));
    bytes_ += g_variant_get_size(item);
    items_.push_back(item);
}

// A reply is (call, ok, JSON text, bytes): a bytes answer has an empty text, which JSON text
// never is.
void Outbox::add_reply(std::uint64_t call, Reply reply) {
    GVariant* bytes = nullptr;
    const char* json = "";
    if (const std::string* text = reply.json()) {
        json = text->c_str();
        bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1);
    } else {
        auto* owned = new Bytes(std::move(reply.bytes));
        GBytes* data = g_bytes_new_with_free_func(
            owned->data(), owned->size(),
            [](gpointer bytes) { delete static_cast<Bytes*>(bytes); }, owned);
        bytes = g_variant_new_from_bytes(G_VARIANT_TYPE_BYTESTRING, data, TRUE);
        g_bytes_unref(data);
    }
    add(g_variant_new("(tbs@ay)", call, reply.ok, json, bytes));
}

// An event is (frame, document, JSON text).
void Outbox::add_event(const PageRef& page, const std::string& json) {
    add(g_variant_new("(tts)", page.frame, page.document, json.c_str()));
}

bool Outbox::full() const {
    return bytes_ >= batch_bytes;
}

void Outbox::send(WebKitWebView* view) {
    if (items_.empty())
        return;
    GVariant* batch = g_variant_new_array(G_VARIANT_TYPE_VARIANT, items_.data(), items_.size());
    for (GVariant* item : items_)
        g_variant_unref(item);
    items_.clear();
    bytes_ = 0;
    webkit_web_view_send_message_to_page(view, webkit_user_message_new("hull-deliveries", batch),
                                         nullptr, nullptr, nullptr);
}

} // namespace hull::page_channel
