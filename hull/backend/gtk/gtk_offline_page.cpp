#include "gtk_offline_page.h"

#include "hull/offline_page.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <map>
#include <memory>

namespace hull {
namespace {

constexpr const char* scheme = "hull-offline";
constexpr const char* page_address = "hull-offline://page/?address=";

// What a web view needs to show our page: the page it shows for each address that failed, and
// how often each failed in a row.
struct FailedLoads {
    std::string product;
    std::map<std::string, std::string> pages;
    LoadAttempts attempts;
    bool load_failed = false; // the top frame's load under way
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

// Only a failure that a missing network causes is put down to it: a local server that is not
// there, or that cut its answer short, is that server's doing whatever the network is.
LoadProblem without_network(LoadProblem problem) {
    return g_network_monitor_get_network_available(g_network_monitor_get_default())
               ? problem
               : LoadProblem::offline;
}

LoadProblem problem_of(const GError* error) {
    if (error->domain == G_IO_ERROR)
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
            return LoadProblem::refused;
        case G_IO_ERROR_TIMED_OUT:
            return LoadProblem::timed_out;
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_PARTIAL_INPUT:
            return LoadProblem::cut_off;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_UNREACHABLE:
            return without_network(LoadProblem::not_answering);
        default:
            return LoadProblem::not_answering;
        }
    if (error->domain == G_RESOLVER_ERROR)
        return without_network(LoadProblem::not_found);
    if (error->domain == G_TLS_ERROR)
        return LoadProblem::insecure;
    if (error->domain == WEBKIT_NETWORK_ERROR)
        return LoadProblem::not_answering;
    return LoadProblem::other;
}

void show_failure(WebKitWebView* view, FailedLoads& failed, const std::string& address,
                  const std::string& problem, const std::string& detail) {
    std::chrono::seconds pause = retry_pause(failed.attempts.failed(address));
    show_our_page(
        view, address,
        offline_page({failed.product, problem, address, detail, Retrying::by_itself, pause}));
}

gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, const char* address, GError* error,
                        gpointer data) {
    auto* failed = static_cast<FailedLoads*>(data);
    if (!error || !address || not_a_failure(error) || g_str_has_prefix(address, page_address))
        return FALSE;
    failed->load_failed = true;
    show_failure(view, *failed, address, problem_sentence(problem_of(error), authority_of(address)),
                 error->message);
    return TRUE;
}

// A top-frame answer with an error status, waiting for its body to be read.
struct ErrorAnswer {
    WebKitWebView* view; // held
    std::string address;
    unsigned status;
};

void on_error_body(GObject* resource, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ErrorAnswer> answer(static_cast<ErrorAnswer*>(data));
    gsize size = 0;
    GError* error = nullptr;
    guchar* body =
        webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &size, &error);
    // The engine hands an empty body over as one NUL.
    if (size == 1 && body[0] == 0)
        size = 0;
    g_free(body);
    g_clear_error(&error);
    FailedLoads* failed = failed_loads_of(answer->view);
    const char* shown = webkit_web_view_get_uri(answer->view);
    // The window may have gone on to another page meanwhile.
    if (failed && shown && answer->address == shown &&
        webkit_web_view_get_main_resource(answer->view) == WEBKIT_WEB_RESOURCE(resource) &&
        needs_our_error_page(answer->status, size))
        show_failure(answer->view, *failed, answer->address,
                     error_status_sentence(answer->status, soup_status_get_phrase(answer->status),
                                           authority_of(answer->address)),
                     "");
    g_object_unref(answer->view);
}

// A load that finished is an answer: complete, or an error status whose body is looked at.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* failed = static_cast<FailedLoads*>(data);
    if (event == WEBKIT_LOAD_STARTED)
        failed->load_failed = false;
    const char* address = webkit_web_view_get_uri(view);
    if (event != WEBKIT_LOAD_FINISHED || failed->load_failed || !address ||
        g_str_has_prefix(address, page_address))
        return;
    WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    unsigned status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status < 400) {
        failed->attempts.loaded(address);
        return;
    }
    webkit_web_resource_get_data(
        resource, nullptr, on_error_body,
        new ErrorAnswer{WEBKIT_WEB_VIEW(g_object_ref(view)), address, status});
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
    auto* failed = new FailedLoads{std::move(product), {}, {}, false};
    g_object_set_data_full(G_OBJECT(view), "hull-failed-loads", failed,
                           [](gpointer failed) { delete static_cast<FailedLoads*>(failed); });
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), failed);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), failed);
}

} // namespace hull
