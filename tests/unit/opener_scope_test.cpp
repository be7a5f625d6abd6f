/*
 * Checks that the opener's scope decides which URLs and paths may be opened, and with which
 * program. A scope is built from JSON allow and deny entries; each entry names either a `url` or a
 * `path` pattern, and its `app` selector decides which programs it admits. A match must also be
 * one well-formed address with no control characters, and paths must be absolute with no `..`
 * step. Refusals read "Not allowed to open url|path X", followed by " with P" when a program was
 * named.
 */
#include "opener/scope.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// An absolute path prefix that reads the same on every system.
#ifdef _WIN32
#define ROOT "C:/"
#else
// Written into path patterns and paths, so the same cases hold on Windows and elsewhere.
#define ROOT "/"
#endif

// Turns JSON entries into allow and deny lists; every entry must convert, since the result is
// dereferenced without a check.
hull::Scope<opener::ScopeEntry> scope_of(std::vector<json> allow, std::vector<json> deny = {}) {
    hull::Scope<opener::ScopeEntry> scope;
    for (const auto& entry : allow)
        scope.allow.push_back(*opener::ScopeEntry::from_json(entry));
    for (const auto& entry : deny)
        scope.deny.push_back(*opener::ScopeEntry::from_json(entry));
    return scope;
}

TEST(OpenerScope, AllowsTheFourDefaultPatternsOnlyWithoutAProgram) {
    auto scope = scope_of(
        {{{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}});
    struct Case {
        const char* url;
        std::optional<std::string> program;
        const char* refusal; // empty when allowed
    } cases[] = {
        {"https://example.org/a?b#c", std::nullopt, ""},
        {"http://example.org/", std::nullopt, ""},
        {"mailto:someone@example.org", std::nullopt, ""},
        {"tel:+123", std::nullopt, ""},
        {"ftp://example.org/file", std::nullopt, "Not allowed to open url ftp://example.org/file"},
        {"file:///etc/passwd", std::nullopt, "Not allowed to open url file:///etc/passwd"},
        {"HTTPS://example.org/", std::nullopt, "Not allowed to open url HTTPS://example.org/"},
        {"https://example.org/", "firefox",
         "Not allowed to open url https://example.org/ with firefox"},
        {"javascript:alert(1)", std::nullopt, "Not allowed to open url javascript:alert(1)"},
    };
    for (const auto& c : cases) {
        auto status = opener::check_url(scope, c.url, c.program);
        // An allowed call is compared as an empty string, matching the empty `refusal` of the
        // allowed cases.
        EXPECT_EQ(status ? std::string() : status.error(), c.refusal) << c.url;
    }
}

// The `*` entry with `app` true matches anything, so each refusal here comes from the address or
// program text itself, not from a missing pattern.
TEST(OpenerScope, RefusesWhatIsNotOneWellFormedAddressThoughAPatternMatchesIt) {
    auto scope = scope_of({{{"url", "mailto:*"}},
                           {{"url", "https://*"}},
                           {{"url", "http://*"}},
                           {{"url", "*"}, {"app", true}}});
    using namespace std::string_literals;
    struct Case {
        std::string url;
        std::optional<std::string> program;
    } cases[] = {
        {"mailto:someone@example.org\nBcc: other@example.org", std::nullopt},
        {"mailto:someone@example.org\r\nBcc: other@example.org", std::nullopt},
        {"https://example.org/\tx", std::nullopt},
        {"https://example.org/\0.evil.example/"s, std::nullopt},
        {"https://example.org/\x7f", std::nullopt},
        {"https://example.org/\xc2\x85next", std::nullopt}, // U+0085, a C1 line break
        {"https://example.org/a b", std::nullopt},
        {"https://", std::nullopt},
        {"https://[::1/", std::nullopt},
        {"http://example.org:99999/", std::nullopt},
        {"no scheme at all", "any"},
        {"https://example.org/", "browser\0 --evil"s},
        {"https://example.org/", "browser\n--evil"},
    };
    for (const auto& c : cases) {
        auto status = opener::check_url(scope, c.url, c.program);
        ASSERT_FALSE(status) << c.url;
        // The refusal echoes the address and program whole, control characters included.
        EXPECT_EQ(status.error(), "Not allowed to open url " + c.url +
                                      (c.program ? " with " + *c.program : std::string()));
    }
    // Text that is not a control character stays allowed.
    for (const char* url : {"https://example.org/\xc3\xa9t\xc3\xa9", "https://example.org/%0A",
                            "mailto:someone@example.org?bcc=other@example.org"})
        EXPECT_TRUE(opener::check_url(scope, url, std::nullopt)) << url;
}

// Even the `*` path entry refuses relative and empty paths; only a `..` step is refused, so `a..b`
// is an ordinary name.
TEST(OpenerScope, MatchesOnlyAbsolutePathsThatCannotClimbOut) {
    auto scope = scope_of({{{"path", ROOT "srv/*"}}, {{"path", "*"}, {"app", "viewer"}}});
    using namespace std::string_literals;
    struct Case {
        std::string path;
        std::optional<std::string> program;
        bool allowed;
    } cases[] = {
        {ROOT "srv/file", std::nullopt, true},
        {ROOT "srv/a..b/file", std::nullopt, true},
        {ROOT "srv/../etc/passwd", std::nullopt, false},
        {ROOT "srv/..", std::nullopt, false},
        {ROOT "srv/file\0/x"s, std::nullopt, false},
        {"srv/file", "viewer", false},
        {"../srv/file", "viewer", false},
        {"", "viewer", false},
        {ROOT "anywhere/file", "viewer", true},
    };
    for (const auto& c : cases) {
        auto status = opener::check_path(scope, c.path, c.program);
        EXPECT_EQ(bool(status), c.allowed) << c.path;
        if (!status) {
            EXPECT_EQ(status.error(), "Not allowed to open path " + c.path +
                                          (c.program ? " with " + *c.program : std::string()));
        }
    }
}

// A matching deny entry refuses the call whatever the allow entries say.
TEST(OpenerScope, DenyEntriesWinAndSelectorsDecideThePrograms) {
    auto scope =
        scope_of({{{"url", "https://*"}, {"app", true}}, {{"url", "tel:*"}, {"app", "dialer"}}},
                 {{{"url", "https://blocked.example/*"}, {"app", true}}});
    // `app` true admits any program and also no program at all.
    EXPECT_TRUE(opener::check_url(scope, "https://fine.example/", "any-browser"));
    EXPECT_TRUE(opener::check_url(scope, "https://fine.example/", std::nullopt));
    EXPECT_FALSE(opener::check_url(scope, "https://blocked.example/x", std::nullopt));
    EXPECT_TRUE(opener::check_url(scope, "tel:1", "dialer"));
    // A string selector admits only that program and refuses a call with no program.
    EXPECT_FALSE(opener::check_url(scope, "tel:1", "other"));
    EXPECT_FALSE(opener::check_url(scope, "tel:1", std::nullopt));
    auto closed = scope_of({{{"url", "*"}, {"app", false}}});
    // `app` false here refuses even a call with no program.
    EXPECT_FALSE(opener::check_url(closed, "https://x/", std::nullopt));
    // URL entries say nothing about paths, and path entries nothing about URLs.
    auto paths = scope_of({{{"path", ROOT "srv/*"}}});
    EXPECT_TRUE(opener::check_path(paths, ROOT "srv/file", std::nullopt));
    // The URL-only scope refuses a path that would match as text.
    EXPECT_EQ(opener::check_path(scope, ROOT "srv/file", std::nullopt).error(),
              "Not allowed to open path " ROOT "srv/file");
    // The reverse: a path-only scope refuses the same text as a URL.
    EXPECT_FALSE(opener::check_url(paths, ROOT "srv/file", std::nullopt));
}

// Conversion errors say what was wrong with the entry's shape or field type.
TEST(OpenerScope, ReportsEntriesThatDoNotConvert) {
    EXPECT_EQ(opener::ScopeEntry::from_json({{"app", true}}).error(),
              "a scope entry needs exactly one of the fields `url` and `path`");
    EXPECT_EQ(opener::ScopeEntry::from_json({{"url", 3}}).error(),
              "invalid type: integer `3`, expected a string");
    EXPECT_EQ(opener::ScopeEntry::from_json("x").error(),
              "invalid type: string \"x\", expected a scope entry");
}

} // namespace
