/*
 * Tests WildcardPattern::compile, which returns an empty result for a malformed pattern, and
 * matches, which must cover the whole text. Also tests star_match, where '*' is the only special
 * character. The cases show that '?' takes one character, that brackets hold sets and ranges with
 * a leading '!' negating, and that "**" is accepted only as a whole segment.
 */
#include "hull/wildcard.h"

#include <gtest/gtest.h>

namespace {

// "main" against "Main" fails, so matching is case-sensitive. A single "*" matches the empty text
// and also text with slashes, such as "anything/at/all".
TEST(Wildcard, MatchesTheWholeLabel) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"main", "main", true},         {"main", "main2", false},    {"main", "Main", false},
        {"main", "mai", false},         {"main", "", false},         {"*", "", true},
        {"*", "anything/at/all", true}, {"win-*", "win-1", true},    {"win-*", "win", false},
        {"?ain", "main", true},         {"?ain", "ain", false},      {"[mr]ain", "rain", true},
        {"[mr]ain", "gain", false},     {"[a-c]x", "bx", true},      {"[!a-c]x", "bx", false},
        {"[!a-c]x", "dx", true},        {"a/**/b", "a/x/y/b", true}, {"**", "deep/path", true},
        {"*a*b", "xxaxxb", true},       {"*a*b", "xxbxxa", false},
    };
    for (const auto& c : cases) {
        auto pattern = hull::WildcardPattern::compile(c.pattern);
        ASSERT_TRUE(pattern) << c.pattern;
        EXPECT_EQ(pattern->matches(c.text), c.matches) << c.pattern << " ~ " << c.text;
    }
}

TEST(Wildcard, RefusesMalformedPatterns) {
    for (const char* source : {"a**", "**b", "x/**b", "***", "[abc", "[z-a]"})
        EXPECT_FALSE(hull::WildcardPattern::compile(source)) << source;
}

// star_match is case-sensitive, and '?' and '[' are matched literally: "file?[x]" matches only
// itself and "file?" does not match "files".
TEST(StarMatch, TreatsOnlyTheStarAsSpecial) {
    EXPECT_TRUE(hull::star_match("https://*", "https://example.org/a?b"));
    EXPECT_FALSE(hull::star_match("https://*", "HTTPS://example.org/"));
    EXPECT_FALSE(hull::star_match("https://*", "ftp://example.org/"));
    EXPECT_TRUE(hull::star_match("file?[x]", "file?[x]"));
    EXPECT_FALSE(hull::star_match("file?", "files"));
}

} // namespace
