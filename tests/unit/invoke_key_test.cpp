/*
 * Checks the Z85 encoder on a known vector and on the lowest and highest four-byte groups. Also
 * checks that each drawn invoke key has `invoke_key_length` characters from the Z85 alphabet and
 * differs from the others, and that keys match only when they are equal in full.
 */
#include "hull/invoke_key.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Z85, EncodesTheReferenceVector) {
    const std::uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    EXPECT_EQ(hull::z85_encode(hello), "HelloWorld");
}

TEST(Z85, EncodesTheExtremesOfAGroup) {
    const std::uint8_t zero[] = {0, 0, 0, 0};
    const std::uint8_t full[] = {0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(hull::z85_encode(zero), "00000");
    EXPECT_EQ(hull::z85_encode(full), "%nSc0");
}

TEST(InvokeKey, IsTwentyZ85CharactersAndNewEachTime) {
    const std::string alphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    std::set<std::string> keys;
    for (int i = 0; i < 50; ++i) {
        std::string key = hull::draw_invoke_key();
        ASSERT_EQ(key.size(), hull::invoke_key_length);
        EXPECT_EQ(key.find_first_not_of(alphabet), std::string::npos) << key;
        keys.insert(key);
    }
    // Fifty draws, fifty distinct keys.
    EXPECT_EQ(keys.size(), 50u);
}

TEST(InvokeKey, MatchesOnlyTheWholeKey) {
    EXPECT_TRUE(hull::key_matches("abcdefghij0123456789", "abcdefghij0123456789"));
    // A key one character short does not match, even though it is a prefix.
    EXPECT_FALSE(hull::key_matches("abcdefghij0123456789", "abcdefghij012345678"));
    EXPECT_FALSE(hull::key_matches("abcdefghij0123456789", "Abcdefghij0123456789"));
    EXPECT_FALSE(hull::key_matches("abcdefghij0123456789", ""));
}

} // namespace
