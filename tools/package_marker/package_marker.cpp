/*
 * Checks the code against hull::package_kinds, finds each place the marker's stem occurs in the
 * executable, and requires exactly one. The text from there to the zero byte must then equal the
 * marker as built, and only then are the code bytes after the stem overwritten in place. Any
 * failed check returns an error and leaves the bytes untouched.
 */
#include "package_marker.h"

#include "hull/package_type.h"

#include <algorithm>
#include <vector>

namespace package_marker {
namespace {

using hull::package_code_length;
using hull::package_marker_as_built;

// The marker minus its trailing code, so a search finds the marker whatever code follows the stem.
constexpr std::string_view stem =
    package_marker_as_built.substr(0, package_marker_as_built.size() - package_code_length);

bool is_package_code(std::string_view code) {
    return std::ranges::any_of(hull::package_kinds,
                               [&](const hull::PackageKind& kind) { return kind.code == code; });
}

std::vector<std::size_t> stem_positions(std::string_view bytes) {
    std::vector<std::size_t> found;
    // Resuming at at + 1 also counts overlapping occurrences, so none slips past the exactly-one
    // check.
    for (auto at = bytes.find(stem); at != std::string_view::npos; at = bytes.find(stem, at + 1))
        found.push_back(at);
    return found;
}

// The marker's text: from its stem up to the terminating zero byte (or the end of the file).
std::string_view text_at(std::string_view bytes, std::size_t at) {
    // With no zero byte, find gives npos, and npos - at exceeds the remaining length, so substr
    // stops at the end.
    return bytes.substr(at, bytes.find('\0', at) - at);
}

} // namespace

hull::Status rewrite(std::string& executable, std::string_view code) {
    if (!is_package_code(code))
        return hull::Error{"`" + std::string(code) +
                           "` is not a package code; expected DEB, RPM, APP, MSI or NSS"};
    const auto found = stem_positions(executable);
    if (found.empty())
        return hull::Error{"no package-type marker found"};
    if (found.size() > 1)
        return hull::Error{std::to_string(found.size()) +
                           " package-type markers found; expected exactly one"};
    const std::string_view marker = text_at(executable, found.front());
    if (marker.size() != package_marker_as_built.size())
        return hull::Error{"the package-type marker is " + std::to_string(marker.size()) +
                           " bytes long; expected " +
                           std::to_string(package_marker_as_built.size())};
    if (marker != package_marker_as_built)
        return hull::Error{"the package-type marker reads `" + std::string(marker) +
                           "`; expected `" + std::string(package_marker_as_built) + "` as built"};
    // Only the package_code_length bytes after the stem are replaced; the stem itself stays.
    executable.replace(found.front() + stem.size(), package_code_length, code);
    return hull::success();
}

} // namespace package_marker
