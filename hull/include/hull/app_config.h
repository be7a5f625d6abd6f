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

struct SecuritySettings {
    std::optional<std::string> csp;
    std::optional<std::string> dev_csp;
    std::map<std::string, std::string> headers;
    std::vector<std::string> capabilities;
    bool asset_protocol_enabled = false;
    std::vector<std::string> asset_protocol_scope;
    std::string pattern = "brownfield";
    bool freeze_prototype = false;
};

struct AppSection {
    std::vector<WindowSettings> windows;
    SecuritySettings security;
    bool global_interface = false; // the page gets `window.__HULL__`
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

struct DiskImageLayout {
    std::uint32_t window_width = 660, window_height = 400;
    std::uint32_t app_x = 180, app_y = 170;
    std::uint32_t applications_x = 480, applications_y = 170;
};

struct PackagingSection {
    bool active = false;
    std::vector<std::string> targets;
    std::vector<std::string> icons;
    WebviewInstallMode webview_install_mode = DownloadBootstrapper{};
    std::string rpm_release = "1";
    std::string macos_minimum_system_version = "10.13";
    DiskImageLayout disk_image;
    std::string ios_minimum_system_version = "15.0";
    std::uint32_t android_min_sdk = 24;
    std::map<std::string, std::string> file_associations;
    std::map<std::string, std::string> resources;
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
