/*
 * Exercises hull::PermissionGate's check and facility_scope. One gate, built from the generated
 * context's authority, is probed with a table of command keys, window labels and origins. Small
 * authorities built by hand then show three things: a denial overrides an allowance, web view
 * patterns can match in place of window patterns, and a grant's local flag and URL pattern decide
 * which origins it accepts. Raw facility scope entries are converted through the target type's
 * from_json on the first request, and later requests get the converted scope back.
 */
#include "generated_context.h"

#include "hull/permission_gate.h"

#include <gtest/gtest.h>

namespace {

// The local origin has its flag set and no address. The remote one has the flag cleared and
// carries a page address, so grants limited to local pages refuse it.
const hull::Origin local{true, {}};
const hull::Origin remote{false, "https://evil.example/page"};

// A function-local static builds the gate once, on the first call, and every case below reuses it.
hull::PermissionGate& generated_gate() {
    static hull::PermissionGate gate(solvane::generated::context().authority);
    return gate;
}

TEST(PermissionGate, AllowsGrantedCommandsOnlyForLocalPagesInMain) {
    struct Case {
        const char* key;
        const char* window;
        hull::Origin origin;
        bool allowed;
    } cases[] = {
        {"plugin:window|title", "main", local, true},
        {"plugin:window|set_title", "main", local, false},
        {"plugin:opener|open_url", "main", local, true},
        {"plugin:opener|reveal_item_in_dir", "main", local, true},
        {"plugin:opener|open_path", "main", local, false},
        {"plugin:app|version", "main", local, true},
        {"plugin:app|Version", "main", local, false},
        {"plugin:app|version ", "main", local, false},
        {"plugin:nothing|version", "main", local, false},
        {"plugin:window|title", "main2", local, false},
        {"plugin:window|title", "Main", local, false},
        {"plugin:window|title", "", local, false},
        {"plugin:window|title", "main", remote, false},
        {"greet", "main", local, false},
    };
    for (const auto& c : cases) {
        // The window label is passed twice, as the window and as the web view, so these cases
        // probe window matching alone.
        auto decision = generated_gate().check(c.key, c.window, c.window, c.origin);
        EXPECT_EQ(decision.allowed, c.allowed) << c.key << " from " << c.window;
        // In this authority an allowed key matches exactly one grant, and a refused key reports
        // none.
        EXPECT_EQ(decision.grants.size(), c.allowed ? 1u : 0u);
        // The generated authority reports no application manifest for any of these keys.
        EXPECT_FALSE(decision.app_manifest_present);
    }
}

// The source must compile, since the result is dereferenced directly.
hull::WildcardPattern pattern(const char* source) {
    return *hull::WildcardPattern::compile(source);
}

// Builds a grant whose context carries the local flag and an optional URL pattern; its last field
// is left empty.
hull::CommandGrant grant(bool is_local, std::vector<hull::WildcardPattern> windows,
                         std::vector<hull::WildcardPattern> webviews = {},
                         std::optional<hull::WildcardPattern> urls = std::nullopt) {
    return hull::CommandGrant{hull::GrantContext{is_local, std::move(urls)}, std::move(windows),
                              std::move(webviews), std::nullopt};
}

TEST(PermissionGate, DeniedWinsAndWebviewPatternsStandInForWindows) {
    hull::PermissionAuthority authority;
    authority.allowed["plugin:x|both"].push_back(grant(true, {pattern("*")}));
    // This denial's window pattern matches no window used here, yet the first check below still
    // refuses.
    authority.denied["plugin:x|both"].push_back(grant(true, {pattern("nobody")}));
    authority.allowed["plugin:x|by_webview"].push_back(
        grant(true, {pattern("main")}, {pattern("panel-?")}));
    authority.allowed["plugin:x|remote"].push_back(
        grant(false, {pattern("main")}, {}, pattern("https://partner.example/*")));
    hull::PermissionGate gate(std::move(authority));

    // A denial matching the origin refuses, whatever the window patterns say.
    EXPECT_FALSE(gate.check("plugin:x|both", "main", "main", local).allowed);
    // Both grants require a local page, so a remote origin matches neither of them and no grant is
    // reported.
    EXPECT_TRUE(gate.check("plugin:x|both", "main", "main", remote).grants.empty());
    // "other" misses the window pattern, but "panel-1" matches "panel-?", and either match is
    // enough.
    EXPECT_TRUE(gate.check("plugin:x|by_webview", "other", "panel-1", local).allowed);
    EXPECT_TRUE(gate.check("plugin:x|by_webview", "main", "nothing", local).allowed);
    // "?" takes exactly one character, so "panel-10" fails the web view pattern and "other" fails
    // the window pattern.
    EXPECT_FALSE(gate.check("plugin:x|by_webview", "other", "panel-10", local).allowed);
    EXPECT_TRUE(gate.check("plugin:x|remote", "main", "main",
                           hull::Origin{false, "https://partner.example/app"})
                    .allowed);
    EXPECT_FALSE(gate.check("plugin:x|remote", "main", "main", remote).allowed);
    // A grant made for non-local pages refuses a local page, even from a matching window.
    EXPECT_FALSE(gate.check("plugin:x|remote", "main", "main", local).allowed);
}

// facility_scope converts entries through from_json. It rejects anything that is not an object
// holding a string "url".
struct UrlEntry {
    std::string url;
    static hull::Result<UrlEntry> from_json(const nlohmann::json& value) {
        if (!value.is_object() || !value.contains("url") || !value["url"].is_string())
            return hull::Error{"missing field `url`"};
        return UrlEntry{value["url"].get<std::string>()};
    }
};

TEST(PermissionGate, ConvertsFacilityScopesOnceAndReportsBadEntries) {
    hull::PermissionAuthority authority;
    // The first list holds the allow entries and the second the deny entries, so "good" has two
    // allows and one deny.
    authority.facility_scopes["good"] =
        hull::ScopeEntries{{{{"url", "a:*"}}, {{"url", "b:*"}}}, {{{"url", "c:*"}}}};
    authority.facility_scopes["bad"] = hull::ScopeEntries{{{{"path", "/x"}}}, {}};
    hull::PermissionGate gate(std::move(authority));

    auto first = gate.facility_scope<UrlEntry>("good");
    ASSERT_TRUE(first);
    ASSERT_EQ((*first)->allow.size(), 2u);
    EXPECT_EQ((*first)->allow[1].url, "b:*");
    EXPECT_EQ((*first)->deny[0].url, "c:*");
    // The second request returns the same object, so each name is converted only once.
    EXPECT_EQ(gate.facility_scope<UrlEntry>("good")->get(), first->get());

    // An unknown name gives an empty scope, not an error.
    auto missing = gate.facility_scope<UrlEntry>("absent");
    ASSERT_TRUE(missing);
    EXPECT_TRUE((*missing)->allow.empty() && (*missing)->deny.empty());

    auto bad = gate.facility_scope<UrlEntry>("bad");
    ASSERT_FALSE(bad);
    // The message from from_json comes back with "error deserializing scope: " in front of it.
    EXPECT_EQ(bad.error(), "error deserializing scope: missing field `url`");
}

} // namespace
