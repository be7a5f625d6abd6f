#include "opener/scope.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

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
        EXPECT_EQ(status ? std::string() : status.error(), c.refusal) << c.url;
    }
}

TEST(OpenerScope, DenyEntriesWinAndSelectorsDecideThePrograms) {
    auto scope =
        scope_of({{{"url", "https://*"}, {"app", true}}, {{"url", "tel:*"}, {"app", "dialer"}}},
                 {{{"url", "https://blocked.example/*"}, {"app", true}}});
    EXPECT_TRUE(opener::check_url(scope, "https://fine.example/", "any-browser"));
    EXPECT_TRUE(opener::check_url(scope, "https://fine.example/", std::nullopt));
    EXPECT_FALSE(opener::check_url(scope, "https://blocked.example/x", std::nullopt));
    EXPECT_TRUE(opener::check_url(scope, "tel:1", "dialer"));
    EXPECT_FALSE(opener::check_url(scope, "tel:1", "other"));
    EXPECT_FALSE(opener::check_url(scope, "tel:1", std::nullopt));
    auto closed = scope_of({{{"url", "*"}, {"app", false}}});
    EXPECT_FALSE(opener::check_url(closed, "https://x/", std::nullopt));
    // URL entries say nothing about paths, and path entries nothing about URLs.
    auto paths = scope_of({{{"path", "/srv/*"}}});
    EXPECT_TRUE(opener::check_path(paths, "/srv/file", std::nullopt));
    EXPECT_EQ(opener::check_path(scope, "/srv/file", std::nullopt).error(),
              "Not allowed to open path /srv/file");
    EXPECT_FALSE(opener::check_url(paths, "/srv/file", std::nullopt));
}

TEST(OpenerScope, ReportsEntriesThatDoNotConvert) {
    EXPECT_EQ(opener::ScopeEntry::from_json({{"app", true}}).error(),
              "a scope entry needs exactly one of the fields `url` and `path`");
    EXPECT_EQ(opener::ScopeEntry::from_json({{"url", 3}}).error(),
              "invalid type: integer `3`, expected a string");
    EXPECT_EQ(opener::ScopeEntry::from_json("x").error(),
              "invalid type: string \"x\", expected a scope entry");
}

} // namespace
