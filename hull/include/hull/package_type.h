#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The 27-byte marker as built. Packaging overwrites its last three letters in place with the code
// of the package kind; the executable holds this text exactly once.
#define HULL_PACKAGE_MARKER_AS_BUILT "__HULL_PACKAGE_TYPE_IS__UNK"

namespace hull {

inline constexpr std::string_view package_marker_as_built = HULL_PACKAGE_MARKER_AS_BUILT;
inline constexpr std::size_t package_code_length = 3;

struct PackageKind {
    std::string_view code; // what packaging writes into the marker
    std::string_view name; // what the package-type call answers
};
inline constexpr std::array<PackageKind, 5> package_kinds = {
    {{"DEB", "deb"}, {"RPM", "rpm"}, {"APP", "appimage"}, {"MSI", "msi"}, {"NSS", "nsis"}}};

// The kind of installation package this executable was put into, read from its marker: "deb",
// "rpm", "appimage", "msi", "nsis", or "unknown".
std::string_view package_type();

// The same answer for a given marker text; exposed for tests of patched executables.
std::string_view package_type_of(std::string_view marker);

} // namespace hull
