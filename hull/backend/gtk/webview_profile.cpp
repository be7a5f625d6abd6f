#include "webview_profile.h"

#include "gtk_asset_scheme.h"
#include "gtk_offline_page.h"
#include "gtk_site_prompts.h"
#include "web_extension_directory.h"
#include "web_sandbox.h"

#include "hull/profile_files.h"

#include <glib/gstdio.h>
#include <sqlite3.h>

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

// Why the cookie store cannot be used, none when it can (or does not exist yet). Only damage
// counts: a store another process holds busy is left alone.
std::optional<std::string> cookie_store_problem(const std::string& store) {
    if (!g_file_test(store.c_str(), G_FILE_TEST_EXISTS))
        return std::nullopt;
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* check = nullptr;
    if (code == SQLITE_OK)
        code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_step(check);
    std::optional<std::string> problem;
    if (code == SQLITE_ROW) {
        auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!verdict || std::strcmp(verdict, "ok") != 0)
            problem = verdict ? verdict : "the check gave no answer";
    } else if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
        problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    }
    sqlite3_finalize(check);
    sqlite3_close(db);
    return problem;
}

// Cookies with an expiry are kept in the profile folder; session cookies are never written
// there, so they end with the process. A damaged store would never be written again and sign
// the user out at every start, so it is set aside and a new one begins.
void keep_cookies(WebKitWebsiteDataManager* data, const std::string& data_folder) {
    std::string store = data_folder + "/cookies.sqlite";
    if (auto problem = cookie_store_problem(store))
        profile::set_aside(store, *problem);
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(data), store.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

} // namespace

WebKitWebContext* WebviewProfile::new_context(WebKitWebsiteDataManager* data,
                                              std::optional<std::string> data_folder,
                                              bool sandboxed) {
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_sandbox_enabled(context, sandboxed);
    if (std::string extensions = web_extension_directory(); !extensions.empty())
        webkit_web_context_set_web_extensions_directory(context, extensions.c_str());
    serve_assets(context, assets_);
    save_downloads(context, application_, downloads_);
    serve_offline_page(context);
    remember_site_prompts(
        context, data_folder ? std::optional(*data_folder + "/permissions.json") : std::nullopt,
        site_grants_);
    return context;
}

WebviewProfile::~WebviewProfile() {
    for (auto& [key, context] : contexts_)
        g_object_unref(context);
}

Result<WebKitWebContext*> WebviewProfile::context_for(const WindowSettings& settings,
                                                      const std::string& identifier) {
    HULL_TRY(sandboxed, web_sandbox_wanted());
    if (settings.incognito) {
        WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
        apply_proxy(data, settings.proxy_url);
        WebKitWebContext* context = new_context(data, std::nullopt, *sandboxed);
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
        HULL_CHECK(ensure_folder(folder));
    std::string key = data_folder + "\n" + settings.proxy_url.value_or("");
    if (auto found = contexts_.find(key); found != contexts_.end())
        return found->second;
    // Whatever made the folders before (an older version, a copy, the user), they hold cookies
    // and answers that are the user's alone.
    for (const std::string& folder : {data_folder, cache_folder})
        profile::make_private(folder);

    auto* data = WEBKIT_WEBSITE_DATA_MANAGER(
        g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", data_folder.c_str(),
                     "base-cache-directory", cache_folder.c_str(), nullptr));
    apply_proxy(data, settings.proxy_url);
    keep_cookies(data, data_folder);
    WebKitWebContext* context = new_context(data, data_folder, *sandboxed);
    contexts_.emplace(key, context);
    return context;
}

} // namespace hull
