// Window, web view and remote-address patterns, and the opener's star-only matching.
#include "fuzz_input.h"

#include "hull/wildcard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::split(data, size, 2);
    std::string_view pattern = parts[0], text = parts[1];
    // Only patterns that compile are matched; a compile refusal is itself acceptable.
    if (auto compiled = hull::WildcardPattern::compile(pattern)) {
        (void)compiled->matches(text);
        // Without `*`, `?` or `[`, the pattern is taken literally and must match its own text.
        if (pattern.find_first_of("*?[") == std::string_view::npos)
            fuzz::require(compiled->matches(pattern), "a plain pattern matches its own text");
    }
    bool star = hull::star_match(pattern, text);
    // Star matching treats only `*` as special, so without a star it must reduce to plain
    // equality.
    if (pattern.find('*') == std::string_view::npos)
        fuzz::require(star == (pattern == text), "without a star, matching is equality");
    fuzz::require(hull::star_match("*", text), "a lone star matches everything");
    return 0;
}
