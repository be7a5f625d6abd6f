#include "gtk_offline_page.h"

#include "hull/offline_page.h"

#include <gio/gio.h>

#include <map>
#include <memory>

namespace hull {
namespace {

constexpr const char* scheme = "hull-offline";
constexpr const char* page_address = "hull-offline://page/?address=";

// What a web view needs to show our page: the page it shows for each address that failed.
struct FailedLoads {
    std::string product;
    std::map<std::string, std::string> pages;
};

FailedLoads* failed_loads_of(WebKitWebView* view) {
    return static_cast<FailedLoads*>(g_object_get_data(G_OBJECT(view), "hull-failed-loads"));
}

// Failures that are not the site's: the user went elsewhere, the address became a download,
// or something else took the load over.
bool not_a_failure(const GError* error) {
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
           g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
           error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
           error->domain == WEBKIT_DOWNLOAD_ERROR;
}

LoadProblem problem_of(const GError* error) {
    // A refusal comes from the server's machine, so the network is there (a loopback address
    // answers even without one).
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED))
        return LoadProblem::not_answering;
    if (!g_network_monitor_get_network_available(g_network_monitor_get_default()))
        return LoadProblem::offline;
    if (error->domain == G_RESOLVER_ERROR)
        return LoadProblem::not_found;
    if (error->domain == G_TLS_ERROR)
        return LoadProblem::insecure;
    if (error->domain == G_IO_ERROR || error->domain == WEBKIT_NETWORK_ERROR)
        return LoadProblem::not_answering;
    return LoadProblem::other;
}

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, const char* address, GError* error,
                        gpointer data) {
    auto* failed = static_cast<FailedLoads*>(data);
    if (!error || !address || not_a_failure(error) || g_str_has_prefix(address, page_address))
        return FALSE;
    show_our_page(view, address,
                  offline_page(failed->product,
                               problem_sentence(problem_of(error), authority_of(address)), address,
                               error->message));
    return TRUE;
}

void refuse(WebKitURISchemeRequest* request) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void on_page_request(WebKitURISchemeRequest* request, gpointer) {
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    FailedLoads* failed = view ? failed_loads_of(view) : nullptr;
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!failed || !g_str_has_prefix(uri, page_address))
        return refuse(request);
    std::unique_ptr<char, decltype(&g_free)> address(
        g_uri_unescape_string(uri + std::string_view(page_address).size(), nullptr), g_free);
    auto found = address ? failed->pages.find(address.get()) : failed->pages.end();
    if (found == failed->pages.end())
        return refuse(request);

    const std::string& page = found->second;
    gsize length = page.size();
    GInputStream* stream = g_memory_input_stream_new_from_data(g_memdup2(page.data(), length),
                                                               static_cast<gssize>(length), g_free);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(length),
                                     "text/html; charset=utf-8");
    g_object_unref(stream);
}

} // namespace

void serve_offline_page(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, scheme, on_page_request, nullptr, nullptr);
    // Only pages of the scheme itself may open or show its pages; no site can.
    webkit_security_manager_register_uri_scheme_as_display_isolated(
        webkit_web_context_get_security_manager(context), scheme);
}

void show_our_page(WebKitWebView* view, const std::string& address, std::string html) {
    FailedLoads* failed = failed_loads_of(view);
    if (!failed)
        return;
    failed->pages[address] = std::move(html);
    std::unique_ptr<char, decltype(&g_free)> escaped(
        g_uri_escape_string(address.c_str(), nullptr, FALSE), g_free);
    webkit_web_view_load_uri(view, (std::string(page_address) + escaped.get()).c_str());
}

void replace_failed_loads(WebKitWebView* view, std::string product) {
    auto* failed = new FailedLoads{std::move(product), {}};
    g_object_set_data_full(G_OBJECT(view), "hull-failed-loads", failed,
                           [](gpointer failed) { delete static_cast<FailedLoads*>(failed); });
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), failed);
}

} // namespace hull
