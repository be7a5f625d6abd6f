/*
 * Picks the first command-line argument that reads as an address in one of the application's
 * schemes and returns it as the URL parser serialises it. Arguments with no scheme are passed over
 * silently. Those with a foreign scheme, too many bytes or a malformed address are each reported
 * on standard error and skipped.
 */
#include "hull/deep_link.h"

#include "hull/url.h"

#include <algorithm>
#include <cstdio>

namespace hull {
namespace {

bool scheme_character(char c, bool first) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// The scheme, in lower case, of an argument that reads as an address; none otherwise.
std::optional<std::string> scheme_of(std::string_view arg) {
    std::size_t colon = arg.find(':');
    // Schemes of fewer than two characters are refused: "C:\dir" has its colon at 1 and yields
    // none.
    if (colon == std::string_view::npos || colon < 2)
        return std::nullopt;
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!scheme_character(arg[i], i == 0))
            return std::nullopt;
        // Only ASCII capitals are lowered, so "Https" is compared against the list as "https".
        scheme += static_cast<char>(arg[i] >= 'A' && arg[i] <= 'Z' ? arg[i] - 'A' + 'a' : arg[i]);
    }
    return scheme;
}

void ignore(const std::string& scheme, std::string_view why) {
    std::string line =
        "deep link: ignored an address of `" + scheme + ":` (" + std::string(why) + ")\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

std::optional<std::string> find_deep_link(const std::vector<std::string>& args,
                                          const std::vector<std::string>& schemes) {
    for (const std::string& arg : args) {
        auto scheme = scheme_of(arg);
        if (!scheme)
            continue;
        if (std::find(schemes.begin(), schemes.end(), *scheme) == schemes.end()) {
            ignore(*scheme, "not a scheme of this application");
            continue;
        }
        // The length is checked only once the scheme is known to be one of ours.
        if (arg.size() > max_deep_link_length) {
            ignore(*scheme, "longer than " + std::to_string(max_deep_link_length) + " bytes");
            continue;
        }
        auto url = Url::parse(arg);
        if (!url) {
            ignore(*scheme, "not a well-formed address");
            continue;
        }
        // What is returned is the parser's serialisation, not the raw argument.
        return url->to_string();
    }
    return std::nullopt;
}

} // namespace hull
