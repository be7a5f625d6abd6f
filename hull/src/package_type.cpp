#include "hull/package_type.h"

#include <string>

// Kept as a whole in read-only data, where a packaging tool finds and patches its last three
// letters.
extern "C" const char hull_package_type_marker[] __attribute__((used)) =
    HULL_PACKAGE_MARKER_AS_BUILT;

namespace hull {
namespace {

// Only the marker's own bytes are read at run time, never a second copy of its text, so that the
// packaging tool finds it exactly once in the executable.
constexpr std::size_t marker_length = sizeof(hull_package_type_marker) - 1;
static_assert(marker_length == package_marker_as_built.size());

// Read through a volatile view: the bytes may have been patched after the build.
std::string marker_bytes() {
    const volatile char* bytes = hull_package_type_marker;
    std::string copy(marker_length, '\0');
    for (char& c : copy)
        c = *bytes++;
    return copy;
}

} // namespace

std::string_view package_type_of(std::string_view marker) {
    const std::string own = marker_bytes();
    const std::string_view stem =
        std::string_view(own).substr(0, marker_length - package_code_length);
    if (marker.size() != marker_length || !marker.starts_with(stem))
        return "unknown";
    for (auto kind : package_kinds) {
        if (marker.substr(stem.size()) == kind.code)
            return kind.name;
    }
    return "unknown";
}

std::string_view package_type() {
    return package_type_of(marker_bytes());
}

} // namespace hull
