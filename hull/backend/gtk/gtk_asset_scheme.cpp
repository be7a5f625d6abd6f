#include "gtk_asset_scheme.h"

#include "hull/backend.h"

#include <libsoup/soup.h>

#include <memory>
#include <string>

namespace hull {
namespace {

GInputStream* body_stream(AssetResponse& answer) {
    if (answer.owned.empty()) // the executable's own bytes live as long as the process
        return g_memory_input_stream_new_from_data(answer.body.data(), gssize(answer.body.size()),
                                                   nullptr);
    auto* owned = new std::vector<std::uint8_t>(std::move(answer.owned));
    GBytes* bytes = g_bytes_new_with_free_func(
        answer.body.data(), answer.body.size(),
        [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    g_bytes_unref(bytes);
    return stream;
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& server = *static_cast<const AssetServer*>(data);
    // The engine hands over an address it has parsed; only the asset host is ours.
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED,
                            nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    bool ours = host && asset_origin().host == host;
    std::string path = ours ? g_uri_get_path(uri) : std::string("/\\");
    if (uri)
        g_uri_unref(uri);
    SoupMessageHeaders* sent = webkit_uri_scheme_request_get_http_headers(request);
    const char* range = sent ? soup_message_headers_get_one(sent, "Range") : nullptr;

    AssetResponse answer =
        server.serve(path, range ? std::optional<std::string_view>(range) : std::nullopt);
    GInputStream* stream = body_stream(answer);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, gint64(answer.body.size()));
    webkit_uri_scheme_response_set_status(response, guint(answer.status),
                                          std::string(answer.reason).c_str());
    webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

} // namespace

void serve_assets(WebKitWebContext* context, const AssetServer& server) {
    const std::string scheme = asset_origin().scheme;
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_asset_request,
                                           const_cast<AssetServer*>(&server), nullptr);
    // The application's own pages are as trusted as a secure site: module scripts, fetch and
    // the APIs that need a secure context work there as they do on the hosted front end.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

} // namespace hull
