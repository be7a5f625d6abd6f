// Which argument of a start is the application's deep link, and what is ignored with a word on
// stderr (naming the scheme, never the address, which may carry a secret).
#include "hull/deep_link.h"

#include <gtest/gtest.h>

namespace {

// Two schemes are registered, the second holding '-' and '.', and each must be recognised as this
// application's own.
TEST(DeepLink, TheFirstAddressOfAnOwnSchemeIsTakenAndOthersAreIgnoredAloud) {
    const std::vector<std::string> schemes = {"myapp", "my-app.2"};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> link;
        const char* said; // on stderr; "" for nothing
    };
    // This address is longer than max_deep_link_length, because the 'a's alone reach that length
    // before the prefix is added; the "too long" case expects it to be refused.
    const std::string long_link = "myapp://x/" + std::string(hull::max_deep_link_length, 'a');
    const Case cases[] = {
        {"none", {"--flag", "file.txt", "/tmp/a:b"}, std::nullopt, ""},
        {"own scheme", {"--flag", "myapp://open?x=1#f"}, "myapp://open?x=1#f", ""},
        {"normalised", {"MyApp://HOST/Path"}, "myapp://host/Path", ""},
        {"second scheme, no authority", {"my-app.2:do-it"}, "my-app.2:do-it", ""},
        {"the first of two", {"myapp://one", "myapp://two"}, "myapp://one", ""},
        {"a drive letter is a path", {"C:\\Users\\me\\file.txt"}, std::nullopt, ""},
        {"another scheme",
         {"https://evil.example/?token=secret"},
         std::nullopt,
         "deep link: ignored an address of `https:` (not a scheme of this application)"},
        {"another, then ours", {"other:x", "myapp://ok"}, "myapp://ok", "`other:`"},
        {"too long", {long_link}, std::nullopt, "longer than 2048 bytes"},
        {"malformed", {"myapp://[::1/secret"}, std::nullopt, "not a well-formed address"},
        {"a blank inside", {"myapp://a b"}, std::nullopt, "not a well-formed address"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        auto link = hull::find_deep_link(c.args, schemes);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(link, c.link) << c.name;
        // A non-empty said only has to appear somewhere in stderr; an empty one demands silence.
        // The "normalised" case shows that the scheme and host are lowercased while the path keeps
        // its case.
        if (*c.said)
            EXPECT_NE(said.find(c.said), std::string::npos) << c.name << ": " << said;
        else
            EXPECT_EQ(said, "") << c.name;
        // No case may echo the word "secret", which two of the inputs carry inside their
        // addresses.
        EXPECT_EQ(said.find("secret"), std::string::npos) << c.name;
    }
}

} // namespace
