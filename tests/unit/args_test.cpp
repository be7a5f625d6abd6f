/*
 * Fixes the exact results and error texts of the argument readers for strings, string lists and
 * paths, in both plain and optional forms. Each reader takes a payload, a key pairing a command
 * with an argument name, and a description of the expected type. Every error starts with "invalid
 * args `<argument>` for command `<command>`: " and ends with a detail naming the value that was
 * found.
 */
#include "hull/args.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Reads the name the way the router does and reduces the result to "ok: <name>" or the error text,
// so that each case needs only one comparison.
std::string greet_error(const hull::Payload& payload) {
    auto name = hull::args::string(payload, {"greet", "name"}, "a borrowed string");
    return name ? "ok: " + std::string(*name) : name.error();
}

// Members other than the exact key are ignored, even one that differs from it only in case.
TEST(Args, ReadsAStringInPlaceAndIgnoresOtherMembers) {
    hull::Payload payload = json{{"name", "World"}, {"Name", 1}, {"extra", true}};
    auto name = hull::args::string(payload, {"greet", "name"}, "a borrowed string");
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "World");
    // The same data pointer shows that the result is a view into the payload's own string, so the
    // payload must outlive it.
    EXPECT_EQ(name->data(), std::get<json>(payload)["name"].get_ref<const std::string&>().data());
}

// A payload that is not an object, or an object lacking the exact lowercase key, reads as missing,
// while bytes get their own text. Floats always keep a fraction, so 2.0 shows as "2.0".
TEST(Args, GivesTheExactTextsForEveryFailure) {
    const std::string prefix = "invalid args `name` for command `greet`: ";
    struct Case {
        hull::Payload payload;
        std::string detail;
    } cases[] = {
        {hull::Bytes{1, 2},
         "command greet expected a value for key name but the IPC call used a bytes payload"},
        {json::object(), "command greet missing required key name"},
        {json{{"Name", "x"}, {"NAME", "y"}}, "command greet missing required key name"},
        {json("name"), "command greet missing required key name"},
        {json(42), "command greet missing required key name"},
        {json::array({"name"}), "command greet missing required key name"},
        {json{{"name", nullptr}}, "invalid type: null, expected a borrowed string"},
        {json{{"name", true}}, "invalid type: boolean `true`, expected a borrowed string"},
        {json{{"name", false}}, "invalid type: boolean `false`, expected a borrowed string"},
        {json{{"name", 42}}, "invalid type: integer `42`, expected a borrowed string"},
        {json{{"name", -7}}, "invalid type: integer `-7`, expected a borrowed string"},
        {json{{"name", 18446744073709551615ull}},
         "invalid type: integer `18446744073709551615`, expected a borrowed string"},
        {json{{"name", 1.5}}, "invalid type: floating point `1.5`, expected a borrowed string"},
        {json{{"name", 0.1}}, "invalid type: floating point `0.1`, expected a borrowed string"},
        {json{{"name", 2.0}}, "invalid type: floating point `2.0`, expected a borrowed string"},
        {json{{"name", json::array()}}, "invalid type: sequence, expected a borrowed string"},
        {json{{"name", json::object()}}, "invalid type: map, expected a borrowed string"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(greet_error(c.payload), prefix + c.detail);
}

// The text 1e2 parses as a float, so the error shows 100.0 rather than 100.
TEST(Args, NumbersFromPageTextKeepTheirKind) {
    // What the page sends is parsed text: an exponent makes a float, a huge integer too.
    EXPECT_EQ(greet_error(json::parse(R"({"name": 1e2})")),
              "invalid args `name` for command `greet`: invalid type: floating point `100.0`, "
              "expected a borrowed string");
    // An integer too large for 64 bits parses as a float and is shown with an exponent.
    EXPECT_EQ(greet_error(json::parse(R"({"name": 123456789012345678901234567890})")),
              "invalid args `name` for command `greet`: invalid type: floating point "
              "`1.2345678901234568e+29`, expected a borrowed string");
}

TEST(Args, OptionalStringTakesAbsentAndNullAsNone) {
    // A missing key and an explicit null both give an empty optional rather than an error.
    for (const json& payload : {json{{"url", "x"}}, json{{"url", "x"}, {"with", nullptr}}}) {
        auto program = hull::args::optional_string(payload, {"open_url", "with"}, "a string");
        ASSERT_TRUE(program);
        EXPECT_FALSE(program->has_value());
    }
    auto given =
        hull::args::optional_string(json{{"with", "firefox"}}, {"open_url", "with"}, "a string");
    ASSERT_TRUE(given && given->has_value());
    EXPECT_EQ(**given, "firefox");
    // A present value of the wrong type is still refused, with the usual prefix.
    auto wrong = hull::args::optional_string(json{{"with", 3}}, {"open_url", "with"}, "a string");
    EXPECT_EQ(
        wrong.error(),
        "invalid args `with` for command `open_url`: invalid type: integer `3`, expected a string");
}

// The first description names the whole value in a type error and the second names an element; a
// missing key gives the plain missing-key text.
TEST(Args, StringListNamesTheListAndItsElements) {
    const hull::args::Key key{"reveal_item_in_dir", "paths"};
    auto read = [&](const json& payload) {
        auto paths = hull::args::string_list(payload, key, "a sequence", "path string");
        return paths ? std::string("ok") : paths.error();
    };
    const std::string prefix = "invalid args `paths` for command `reveal_item_in_dir`: ";
    EXPECT_EQ(read(json{{"paths", {"/a", "/b"}}}), "ok");
    // A string in an error is shown in double quotes with its quotes, backslash and newline
    // escaped; numbers are shown in backticks instead.
    EXPECT_EQ(read(json{{"paths", "/tmp/a \"b\"\\c\n"}}),
              prefix + "invalid type: string \"/tmp/a \\\"b\\\"\\\\c\\n\", expected a sequence");
    EXPECT_EQ(read(json{{"paths", {"/a", 5}}}),
              prefix + "invalid type: integer `5`, expected path string");
    EXPECT_EQ(read(json::object()),
              prefix + "command reveal_item_in_dir missing required key paths");
}

TEST(Args, PathsRefuseEveryControlCharacterThroughEachReader) {
    using namespace std::string_literals;
    const hull::args::Key key{"normalize", "path"};
    const std::string prefix = "invalid args `path` for command `normalize`: ";
    // Each reader of paths gives the same refusal: one path, an optional one, and a list.
    auto readers = {
        +[](const json& text, hull::args::Key key) -> std::string {
            auto read = hull::args::path(json{{"path", text}}, key, "a path");
            return read ? "ok" : read.error();
        },
        +[](const json& text, hull::args::Key key) -> std::string {
            auto read = hull::args::optional_path(json{{"path", text}}, key, "a path");
            return read ? "ok" : read.error();
        },
        +[](const json& text, hull::args::Key key) -> std::string {
            // The tested text comes second, after a valid "fine", so a bad element is caught after
            // the first one.
            auto read =
                hull::args::path_list(json{{"path", {"fine", text}}}, key, "paths", "a path");
            return read ? "ok" : read.error();
        },
    };
    // The text as the refusal quotes it and the character named, or none for a path read.
    struct Case {
        std::string text;
        std::string shown;
        std::string code;
    } cases[] = {
        {"a/b c/d.txt", "", ""},
        {"caf\u00e9/\u00a0/\u2028/\U0001F600", "", ""}, // not controls: NBSP, U+2028, emoji
        {"..\0/etc/passwd"s, R"("..\u{0}/etc/passwd")", "U+0000"},
        {"\0"s, R"("\u{0}")", "U+0000"},
        {"a\nb", R"("a\nb")", "U+000A"},
        {"a\rb", R"("a\rb")", "U+000D"},
        {"a\tb", R"("a\tb")", "U+0009"},
        {"a\x1f", R"("a\u{1f}")", "U+001F"},
        {"a\x7f", R"("a\u{7f}")", "U+007F"},
        {"a\u0085b", "\"a\u0085b\"", "U+0085"},
        {"a\u009f", "\"a\u009f\"", "U+009F"},
    };
    for (const auto& c : cases) {
        // For "a\tb" this gives: string "a\tb" contains the control character U+0009, which no
        // path may contain. C1 controls such as U+0085 are refused too, though the quoted string
        // shows them unescaped.
        std::string expected = c.code.empty() ? "ok"
                                              : prefix + "string " + c.shown +
                                                    " contains the control character " + c.code +
                                                    ", which no path may contain";
        // All three readers must give the identical text.
        for (auto read : readers)
            EXPECT_EQ(read(c.text, key), expected) << c.code;
    }
    // A path of the wrong type keeps the string reader's text.
    EXPECT_EQ(hull::args::path(json{{"path", 1}}, key, "a path").error(),
              prefix + "invalid type: integer `1`, expected a path");
    // An explicit null to optional_path gives an empty optional, not a refusal.
    auto none = hull::args::optional_path(json{{"path", nullptr}}, key, "a path");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->has_value());
}

} // namespace
