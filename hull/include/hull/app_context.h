#pragma once

#include "hull/app_config.h"
#include "hull/permissions.h"
#include "hull/result.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

struct SemanticVersion {
    std::uint64_t major = 0, minor = 0, patch = 0;
    std::string pre_release;
    std::string build;

    static Result<SemanticVersion> parse(std::string_view text);
    std::string to_string() const;
    bool operator==(const SemanticVersion&) const = default;
};

struct PackageInfo {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string package_name;
};

struct RgbaImage {
    std::vector<std::uint8_t> pixels; // rows top-down, 4 bytes a pixel: red, green, blue, alpha
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// One of the application's own page files, as the build stored it in the executable.
struct Asset {
    std::string_view path;                // inside the front end's folder, '/' between names
    std::span<const std::uint8_t> stored; // the file, zlib-compressed when `compressed`
    std::uint64_t size = 0;               // the file's own length
    bool compressed = false;
};

// The application's own page files, sorted by path; empty when the front end is an address.
using AssetTable = std::span<const Asset>;

// Everything the application knows about itself, compiled in and read-only after start.
struct AppContext {
    AppConfig config;
    PackageInfo package;
    std::optional<RgbaImage> default_window_icon;
    AssetTable assets;
    PermissionAuthority authority;
    std::optional<std::vector<std::string>> global_interface_scripts;
};

// Reads the application icon compiled into the executable: on Windows the icon group 32512,
// elsewhere `embedded_png`. Absent on any failure.
std::optional<RgbaImage> load_default_window_icon(std::span<const std::uint8_t> embedded_png);

} // namespace hull
