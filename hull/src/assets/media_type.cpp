/*
 * Maps a path's extension to a media type by binary search in a fixed table, falling back to
 * application/octet-stream.
 */
#include "hull/asset_server.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace hull {

std::string_view media_type_of(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 31> types{{
        {"avif", "image/avif"},          {"bmp", "image/bmp"},
        {"css", "text/css"},             {"gif", "image/gif"},
        {"htm", "text/html"},            {"html", "text/html"},
        {"ico", "image/x-icon"},         {"jpeg", "image/jpeg"},
        {"jpg", "image/jpeg"},           {"js", "text/javascript"},
        {"json", "application/json"},    {"map", "application/json"},
        {"mjs", "text/javascript"},      {"mp3", "audio/mpeg"},
        {"mp4", "video/mp4"},            {"oga", "audio/ogg"},
        {"ogg", "audio/ogg"},            {"otf", "font/otf"},
        {"pdf", "application/pdf"},      {"png", "image/png"},
        {"svg", "image/svg+xml"},        {"ttf", "font/ttf"},
        {"txt", "text/plain"},           {"wasm", "application/wasm"},
        {"wav", "audio/wav"},            {"webm", "video/webm"},
        {"webmanifest", "application/manifest+json"},
        {"webp", "image/webp"},          {"woff", "font/woff"},
        {"woff2", "font/woff2"},         {"xml", "application/xml"},
    }};
    // lower_bound below relies on this order. The check runs at compile time, so an entry added
    // out of order stops the build.
    static_assert(std::is_sorted(types.begin(), types.end()));
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    // The extension is what follows the last dot, and only when that dot lies in the last path
    // name, so "a.d/file" has none.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    // Lowercased, so "INDEX.HTML" maps to text/html. For "app.tar.gz" only "gz" is looked up, and
    // a trailing dot gives an empty extension that matches nothing.
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto found = std::lower_bound(types.begin(), types.end(), extension,
                                  [](const auto& entry, const std::string& key) {
                                      return entry.first < key;
                                  });
    return found != types.end() && found->first == extension ? found->second
                                                              : "application/octet-stream";
}

} // namespace hull
