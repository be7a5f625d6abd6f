#pragma once

#include "hull/url.h"
#include "hull/window_settings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace hull {

// What the bundled front end's answers carry, and where its links go.
struct SecuritySettings {
    std::optional<std::string> csp;             // with every page
    std::map<std::string, std::string> headers; // with every answer
    // Answers to site questions for the application's own origins, by permission name
    // (`hull/site_permission.h`): allowed or denied, never asked.
    std::map<std::string, bool> site_permissions;
    // Every link to another origin opens in the browser, not only those that ask for a new
    // window.
    bool external_links_to_browser = false;
};

// The icon an application shows in the desktop's tray from its start, with its window icon.
struct TrayIconSettings {
    std::string id = "main"; // how the page names it
    std::string tooltip;
    std::string title;
    bool menu_on_left_click = true; // a left click opens its menu, when it has one
};

struct AppSection {
    std::vector<WindowSettings> windows;
    SecuritySettings security;
    bool global_interface = false; // the page gets `window.__HULL__`
    bool single_instance = false;  // a later start hands its launch to the first and ends
    std::vector<std::string> deep_link_schemes; // lower case; the desktop starts us for these
    std::optional<TrayIconSettings> tray_icon;  // none: no tray facility
};

// Where the front end comes from: a remote address, or a folder of local pages.
using FrontendLocation = std::variant<Url, std::string>;

struct BuildSection {
    std::optional<FrontendLocation> frontend;
    bool development = false; // developer tools on, the page's console on standard output
};

// The Windows web-view runtime's installation mode; only a fixed runtime affects the running
// program.
struct DownloadBootstrapper {
    bool silent = true;
};
struct EmbedBootstrapper {
    bool silent = true;
};
struct OfflineInstaller {
    bool silent = true;
};
struct FixedRuntime {
    std::string path;
};
struct SkipRuntime {};
using WebviewInstallMode = std::variant<DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller,
                                        FixedRuntime, SkipRuntime>;

struct PackagingSection {
    WebviewInstallMode webview_install_mode = DownloadBootstrapper{};
};

struct AppConfig {
    std::optional<std::string> product_name;
    // The executable's name; absent, the product name in lower case.
    std::optional<std::string> main_binary_name;
    std::optional<std::string> version;
    std::string identifier;
    AppSection app;
    BuildSection build;
    PackagingSection packaging;
    std::map<std::string, nlohmann::json> facility_settings;
};

} // namespace hull
