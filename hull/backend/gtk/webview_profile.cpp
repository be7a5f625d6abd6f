#include "webview_profile.h"

#include "gtk_asset_scheme.h"
#include "gtk_offline_page.h"
#include "gtk_permission_requests.h"
#include "web_extension_directory.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>

namespace hull {
namespace {

Status ensure_folder(const std::string& folder) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
        return Error{"cannot create the web view's folder " + folder + ": " + std::strerror(errno)};
    return success();
}

void apply_proxy(WebKitWebsiteDataManager* data, const std::optional<std::string>& proxy) {
    if (!proxy)
        return;
    WebKitNetworkProxySettings* settings =
        webkit_network_proxy_settings_new(proxy->c_str(), nullptr);
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                           settings);
    webkit_network_proxy_settings_free(settings);
}

// Cookies with an expiry are kept in the profile folder; session cookies are never written
// there, so they end with the process.
void keep_cookies(WebKitWebsiteDataManager* data, const std::string& data_folder) {
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(data),
        (data_folder + "/cookies.sqlite").c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

} // namespace

WebKitWebContext* WebviewProfile::new_context(WebKitWebsiteDataManager* data,
                                              std::optional<std::string> data_folder) {
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    if (std::string extensions = web_extension_directory(); !extensions.empty())
        webkit_web_context_set_web_extensions_directory(context, extensions.c_str());
    serve_assets(context, assets_);
    save_downloads(context, application_, downloads_);
    serve_offline_page(context);
    remember_site_permissions(
        context, data_folder ? std::optional(*data_folder + "/permissions.json") : std::nullopt);
    return context;
}

WebviewProfile::~WebviewProfile() {
    for (auto& [key, context] : contexts_)
        g_object_unref(context);
}

Result<WebKitWebContext*> WebviewProfile::context_for(const WindowSettings& settings,
                                                      const std::string& identifier) {
    if (settings.incognito) {
        WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
        apply_proxy(data, settings.proxy_url);
        WebKitWebContext* context = new_context(data, std::nullopt);
        contexts_.emplace("incognito:" + std::to_string(contexts_.size()), context);
        return context;
    }
    // The profile lives in the user's data and cache folders under the identifier, unless the
    // window names a folder of its own.
    std::string data_folder = settings.data_directory
                                  ? *settings.data_directory
                                  : std::string(g_get_user_data_dir()) + "/" + identifier;
    std::string cache_folder = settings.data_directory
                                   ? *settings.data_directory + "/cache"
                                   : std::string(g_get_user_cache_dir()) + "/" + identifier;
    for (const std::string& folder : {data_folder, cache_folder})
        if (auto made = ensure_folder(folder); !made)
            return Error{made.error()};
    std::string key = data_folder + "\n" + settings.proxy_url.value_or("");
    if (auto found = contexts_.find(key); found != contexts_.end())
        return found->second;

    auto* data = WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_folder.c_str(),
                     "base-cache-directory", cache_folder.c_str(), nullptr));
    apply_proxy(data, settings.proxy_url);
    keep_cookies(data, data_folder);
    WebKitWebContext* context = new_context(data, data_folder);
    contexts_.emplace(key, context);
    return context;
}

} // namespace hull
