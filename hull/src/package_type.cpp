#include "hull/package_type.h"

#include <array>
#include <utility>

// Kept as a whole in read-only data, where a packaging tool finds and patches its last three
// letters.
extern "C" const char hull_package_type_marker[28] __attribute__((used)) =
    "__HULL_PACKAGE_TYPE_IS__UNK";

namespace hull {
namespace {
constexpr std::string_view marker_stem = "__HULL_PACKAGE_TYPE_IS__";
constexpr std::size_t marker_length = 27;
} // namespace

std::string_view package_type_of(std::string_view marker) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> codes = {
        {{"DEB", "deb"}, {"RPM", "rpm"}, {"APP", "appimage"}, {"MSI", "msi"}, {"NSS", "nsis"}}};
    if (marker.size() != marker_length || !marker.starts_with(marker_stem))
        return "unknown";
    for (auto [code, name] : codes) {
        if (marker.substr(marker_stem.size()) == code)
            return name;
    }
    return "unknown";
}

std::string_view package_type() {
    // Read through a volatile view: the bytes may have been patched after the build.
    const volatile char* bytes = hull_package_type_marker;
    char copy[marker_length];
    for (std::size_t i = 0; i < marker_length; ++i)
        copy[i] = bytes[i];
    return package_type_of(std::string_view(copy, marker_length));
}

} // namespace hull
