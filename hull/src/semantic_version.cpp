/*
 * Parses and prints versions of the form major.minor.patch, optionally followed by -pre-release
 * and +build, refusing leading zeros, empty parts and trailing text.
 */
#include "hull/app_context.h"

#include <charconv>

namespace hull {
namespace {

// Reads a decimal run from the front of text into out and advances text past it; fails when there
// are no digits, the value overflows 64 bits, or the run has a leading zero such as "01", while a
// lone "0" passes.
bool read_number(std::string_view& text, std::uint64_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc{} || end == text.data())
        return false;
    std::size_t digits = static_cast<std::size_t>(end - text.data());
    if (digits > 1 && text[0] == '0')
        return false; // no leading zeros
    text.remove_prefix(digits);
    return true;
}

} // namespace

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    SemanticVersion version;
    std::string_view rest = text;
    Error invalid{"invalid semantic version: " + std::string(text)};
    if (!read_number(rest, version.major) || !rest.starts_with('.'))
        return invalid;
    rest.remove_prefix(1);
    if (!read_number(rest, version.minor) || !rest.starts_with('.'))
        return invalid;
    rest.remove_prefix(1);
    if (!read_number(rest, version.patch))
        return invalid;
    // Build metadata is split off first because it may itself hold '-': "1.2.3-rc.1+exp-2" gives
    // build "exp-2" and pre-release "rc.1".
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        version.build = std::string(rest.substr(plus + 1));
        if (version.build.empty())
            return invalid;
        rest = rest.substr(0, plus);
    }
    if (rest.starts_with('-')) {
        // The pre-release text is only checked for being non-empty, not for its characters.
        version.pre_release = std::string(rest.substr(1));
        if (version.pre_release.empty())
            return invalid;
    } else if (!rest.empty()) {
        return invalid;
    }
    return version;
}

// Empty pre-release and build parts are left out, so "1.2.3" prints with no trailing "-" or "+".
std::string SemanticVersion::to_string() const {
    std::string text =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre_release.empty())
        text += "-" + pre_release;
    if (!build.empty())
        text += "+" + build;
    return text;
}

} // namespace hull
