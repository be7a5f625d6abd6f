#pragma once

#include <string_view>

namespace hull {

// The kind of installation package this executable was put into, read from the 27-byte
// marker that packaging tools overwrite in place: "deb", "rpm", "appimage", "msi", "nsis",
// or "unknown".
std::string_view package_type();

// The same answer for a given marker text; exposed for tests of patched executables.
std::string_view package_type_of(std::string_view marker);

} // namespace hull
