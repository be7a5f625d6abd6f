#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The byte tests that reading and writing JSON strings share, written so that a long string with
// nothing to escape is passed over eight bytes at a time rather than one.
namespace hull::json_scan {

// How many bytes from `at` are plain: printable ASCII other than '"' and '\\', which a JSON
// string holds as they are on the way in and on the way out.
inline std::size_t plain_run(const char* at, const char* end) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    auto has_zero = [](std::uint64_t word) { return (word - ones) & ~word & highs; };
    const char* start = at;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        // Bytes of 0x80 and above, below 0x20, '"' or '\\' end the run.
        if ((word & highs) | ((word - 0x20 * ones) & ~word & highs) |
            has_zero(word ^ ('"' * ones)) | has_zero(word ^ ('\\' * ones)))
            break;
    }
    for (; at < end; ++at) {
        auto c = static_cast<unsigned char>(*at);
        if (c >= 0x80 || c < 0x20 || c == '"' || c == '\\')
            break;
    }
    return static_cast<std::size_t>(at - start);
}

// The length of the well-formed UTF-8 sequence at `at` (no overlong form, no surrogate, nothing
// above U+10FFFF), or 0 when there is none.
inline std::size_t utf8_sequence(const char* at, const char* end) {
    auto c = static_cast<unsigned char>(*at);
    std::size_t length = c < 0x80           ? 1
                         : (c >> 5) == 0x6  ? 2
                         : (c >> 4) == 0xe  ? 3
                         : (c >> 3) == 0x1e ? 4
                                            : 0;
    if (length == 0 || length > static_cast<std::size_t>(end - at))
        return 0;
    std::uint32_t code = length == 1 ? c : c & (0x7f >> length);
    for (std::size_t k = 1; k < length; ++k) {
        auto next = static_cast<unsigned char>(at[k]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3f);
    }
    static constexpr std::array<std::uint32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

} // namespace hull::json_scan
