// The one-pass reader and the reply writer where they could part from the JSON library's own
// reader and writer: string runs around the eight-byte steps, escapes, number forms, limits.
#include "hull/bridge_message.h"
#include "hull/invoke.h"
#include "hull/json_reader.h"

#include <gtest/gtest.h>

namespace {

// Reads with the same nesting limit as bridge messages, so `nested(max_bridge_nesting)` is
// accepted and one level more is refused.
std::optional<nlohmann::json> read(std::string_view text) {
    return hull::read_json_text(text, hull::max_bridge_nesting);
}

// No indentation, non-ASCII kept as UTF-8, and invalid UTF-8 replaced instead of thrown on: this
// is the output `to_json_text` must equal byte for byte.
std::string library_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// `depth` opening brackets followed by as many closing ones; for example, 2 gives "[[]]".
std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonText, ReadsWhatTheLibraryReads) {
    const std::string long_run(21, 'a'); // a quote or escape after two whole steps and a tail
    for (const std::string& text : {
             std::string(R"({"name":"World","b":[true,false,null],"e":{}})"),
             "\"" + long_run + "\"",
             "\"" + long_run + "\\\"" + long_run + "\"",
             "\"" + long_run + "caf\xC3\xA9 \xF0\x9F\x98\x80\x7F\"",
             std::string(R"("\" \\ \/ \b \f \n \r \t \u00E9 \ud83d\ude00 \u0000")"),
             std::string("\xEF\xBB\xBF [1]"),
             std::string(R"({"a":1,"a":2})"),
             std::string("[0,-0,7,-7,999999999999999999,-999999999999999999]"),
             std::string("[18446744073709551615,-9223372036854775808,18446744073709551616]"),
             std::string("[0.5,-1.25e3,2E-2,1e-400,5e-324,1.7976931348623157e308]"),
             nested(hull::max_bridge_nesting),
         }) {
        auto ours = read(text);
        ASSERT_TRUE(ours) << text;
        auto library = nlohmann::json::parse(text);
        EXPECT_EQ(*ours, library) << text;
        // Equal values can still differ in number type, such as an integer read where the library
        // reads a float, and the dumps show that difference.
        EXPECT_EQ(ours->dump(), library.dump()) << text; // the same number forms too
    }
}

TEST(JsonText, RefusesWhatTheLibraryRefusesAndMore) {
    // Besides malformed text, the reader refuses lone or unpaired surrogates, control bytes in
    // strings, overlong and surrogate UTF-8, text after the value, and a number that overflows a
    // double.
    for (const std::string& text :
         {std::string(""), std::string(" "), std::string("[1,]"), std::string("{\"a\"}"),
          std::string("[01]"), std::string("[1.]"), std::string("[.5]"), std::string("[1e]"),
          std::string("[+1]"), std::string("[-]"), std::string("1e400"), std::string("tru"),
          std::string("truex"), std::string("\"a"), std::string("\"\\x\""),
          std::string("\"\\u12\""), std::string(R"("\ud800")"), std::string(R"("\udc00")"),
          std::string(R"("\ud800\u0041")"), std::string("\"\x01\""), std::string("\"\xC3\""),
          std::string("\"\xED\xA0\x80\""), std::string("\"\xC0\xAF\""), std::string("[1] 2"),
          std::string("\xEF\xBB"),
          // The library ends its text at a NUL after a value and reads no further.
          std::string("{}\0[", 3), nested(hull::max_bridge_nesting + 1)})
        EXPECT_FALSE(read(text)) << text;
}

TEST(JsonText, WritesWhatTheLibraryWrites) {
    const std::string long_run(21, 'z');
    // These cover escaping on both sides of long runs, invalid UTF-8 in strings and keys, negative
    // zero and large doubles, infinity, the integer extremes, binary, and empty containers.
    for (const nlohmann::json& value : {
             nlohmann::json(long_run + "\"" + long_run + "\\\n\t\b\f\r\x01\x1F\x7F/"),
             nlohmann::json("caf\xC3\xA9 \xF0\x9F\x98\x80"),
             nlohmann::json(long_run + "\xFF\xC3" + long_run), // not UTF-8: replaced
             nlohmann::json({{"k\xFF", {1, -2, 3.5, 1e100, 100.0, -0.0}}, {"b", nullptr}}),
             nlohmann::json(std::numeric_limits<double>::infinity()),
             nlohmann::json(std::numeric_limits<std::uint64_t>::max()),
             nlohmann::json(std::numeric_limits<std::int64_t>::min()),
             nlohmann::json::binary({1, 2, 3}),
             nlohmann::json::array(),
             nlohmann::json::object(),
         })
        EXPECT_EQ(hull::to_json_text(value), library_text(value)) << library_text(value);
}

} // namespace
