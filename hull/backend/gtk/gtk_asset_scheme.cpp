#include "gtk_asset_scheme.h"

#include "hull/backend.h"

#include <string>

namespace hull {
namespace {

void respond(WebKitURISchemeRequest* request, int status, const char* reason,
             const std::string& content_type, const void* bytes, std::size_t size) {
    GInputStream* stream =
        g_memory_input_stream_new_from_data(g_memdup2(bytes, size), gssize(size), g_free);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(size));
    webkit_uri_scheme_response_set_status(response, guint(status), reason);
    webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

std::string content_type_of(const std::string& path) {
    char* guessed = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
    char* mime = guessed ? g_content_type_get_mime_type(guessed) : nullptr;
    std::string type = mime ? mime : "application/octet-stream";
    g_free(mime);
    g_free(guessed);
    return type;
}

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
    const auto& assets = *static_cast<const AssetTable*>(data);
    const AssetOrigin origin = asset_origin();
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    std::string path = uri ? g_uri_get_path(uri) : "";
    bool ours = host && origin.host == host;
    if (uri)
        g_uri_unref(uri);
    if (path.empty() || path == "/")
        path = "/index.html";
    auto found = ours ? assets.find(path.substr(1)) : assets.end();
    if (found == assets.end()) {
        static constexpr char missing[] = "not found";
        return respond(request, 404, "Not Found", "text/plain", missing, sizeof missing - 1);
    }
    respond(request, 200, "OK", content_type_of(path), found->second.data(), found->second.size());
}

} // namespace

void serve_assets(WebKitWebContext* context, const AssetTable& assets) {
    webkit_web_context_register_uri_scheme(context, asset_origin().scheme.c_str(), on_asset_request,
                                           const_cast<AssetTable*>(&assets), nullptr);
}

} // namespace hull
