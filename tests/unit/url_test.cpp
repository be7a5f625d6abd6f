/*
 * Tests hull::Url parsing, normalising, origin comparison and reference resolution, and how
 * resolve_window_address and window_asset_origin choose the address a window loads. Url::parse
 * returns a result that tests as a bool, carries error() on failure and gives the Url through ->
 * or *. Each check compares to_string() with fixed text. The window tests pair a FrontendLocation,
 * which is either a parsed Url or a plain folder string, with an AssetOrigin. They show when the
 * front end's own address is kept and when the asset scheme and host are used instead.
 */
#include "hull/url.h"
#include "hull/window_address.h"

#include <gtest/gtest.h>

namespace {

// Scheme and host are lowercased and a default port is dropped (":443" on https). An empty path
// becomes "/" and "." and ".." segments are removed. A mailto: address, which has no host, comes
// back exactly as written.
TEST(Url, NormalisesSchemeHostAndDefaultPort) {
    struct Case {
        const char* text;
        const char* normalised;
    } cases[] = {
        {"HTTPS://Solvane.Example", "https://solvane.example/"},
        {"https://solvane.example:443/a?b#c", "https://solvane.example/a?b#c"},
        {"http://127.0.0.1:47813/", "http://127.0.0.1:47813/"},
        {"http://host/a/./b/../c", "http://host/a/c"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
    };
    for (const auto& c : cases) {
        auto url = hull::Url::parse(c.text);
        // ASSERT stops at the first case that fails to parse, so url-> is never reached on an
        // error, and the parser's own error text is printed beside the input.
        ASSERT_TRUE(url) << c.text << ": " << url.error();
        EXPECT_EQ(url->to_string(), c.normalised);
    }
}

// Cases refused: a relative reference, empty text, a scheme with no host, a port above 65535, a
// space in the host, a scheme starting with a digit, and hosts holding stray colons.
TEST(Url, RefusesWhatIsNotAnAbsoluteAddress) {
    // A host with a colon and an empty port normalised to an address that no longer parsed.
    for (const char* text : {"index.html", "", "https://", "http://host:99999/", "https://a b/",
                             "1http://x/", "http://user:host:/", "x://a:b://c:2"})
        EXPECT_FALSE(hull::Url::parse(text)) << text;
}

// Only scheme, host and the effective port count, so an explicit ":443" on https equals no port
// and path, query and fragment are ignored. Changing any one of the three breaks the match.
TEST(Url, SameOriginComparesSchemeHostAndPortOnly) {
    auto base = *hull::Url::parse("https://solvane.example/");
    EXPECT_TRUE(base.same_origin(*hull::Url::parse("https://solvane.example:443/other?q#f")));
    EXPECT_FALSE(base.same_origin(*hull::Url::parse("http://solvane.example/")));
    EXPECT_FALSE(base.same_origin(*hull::Url::parse("https://solvane.example:8443/")));
    EXPECT_FALSE(base.same_origin(*hull::Url::parse("https://evil.example/")));
}

// A reference without a scheme inherits the base's. "//g" replaces the host and gets path "/",
// "?y" keeps the path but swaps the query, and "#s" keeps the query. "../../../g" cannot climb
// above the root, so it stops at "/g".
TEST(Url, ResolvesReferencesAsRfc3986Says) {
    auto base = *hull::Url::parse("http://a/b/c/d;p?q");
    struct Case {
        const char* reference;
        const char* expected;
    } cases[] = {
        {"g", "http://a/b/c/g"},
        {"./g", "http://a/b/c/g"},
        {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},
        {"//g", "http://g/"},
        {"?y", "http://a/b/c/d;p?y"},
        {"#s", "http://a/b/c/d;p?q#s"},
        {"../g", "http://a/b/g"},
        {"../../../g", "http://a/g"},
        {"g?y#s", "http://a/b/c/g?y#s"},
        {"https://other/x", "https://other/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base.resolve(c.reference).to_string(), c.expected) << c.reference;
}

// "index.html" maps to the front end's address itself, not to ".../app/index.html". Other relative
// names resolve against that address like references, and an absolute address passes through
// untouched.
TEST(WindowAddress, IndexHtmlIsTheFrontEndAddressUnchanged) {
    hull::AssetOrigin assets{"hull", "localhost", {}};
    hull::FrontendLocation frontend = *hull::Url::parse("https://solvane.example/app/");
    EXPECT_EQ(hull::resolve_window_address("index.html", frontend, assets).to_string(),
              "https://solvane.example/app/");
    EXPECT_EQ(hull::resolve_window_address("settings/page.html", frontend, assets).to_string(),
              "https://solvane.example/app/settings/page.html");
    EXPECT_EQ(
        hull::resolve_window_address("https://elsewhere.example/x", frontend, assets).to_string(),
        "https://elsewhere.example/x");
    // A std::string selects the folder form of FrontendLocation, so the page is served from the
    // asset origin and the folder name "dist" never appears in the address.
    EXPECT_EQ(hull::resolve_window_address("index.html", std::string("dist"), assets).to_string(),
              "hull://localhost/index.html");
}

TEST(WindowAddress, AWindowAskingForTheSecureSchemeIsServedOnIt) {
    // The fourth member "https" is the secure scheme; the first, "http", is what a window gets by
    // default.
    hull::AssetOrigin platform{"http", "hull.localhost", {}, "https"};
    hull::WindowSettings window;
    EXPECT_EQ(hull::window_asset_origin(platform, window).scheme, "http");
    window.use_https_scheme = true;
    hull::AssetOrigin secure = hull::window_asset_origin(platform, window);
    EXPECT_EQ(secure.scheme, "https");
    EXPECT_EQ(secure.host, "hull.localhost");
    EXPECT_EQ(hull::resolve_window_address("index.html", std::string("dist"), secure).to_string(),
              "https://hull.localhost/index.html");
    // A platform with one scheme only serves every window on it.
    hull::AssetOrigin single{"hull", "localhost", {}};
    // use_https_scheme is still true here, but an origin built without a secure scheme keeps
    // "hull".
    EXPECT_EQ(hull::window_asset_origin(single, window).scheme, "hull");
}

} // namespace
