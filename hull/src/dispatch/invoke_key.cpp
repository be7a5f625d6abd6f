/*
 * Makes the key that every bridge message must start with: 16 random bytes from the system,
 * written as 20 characters, five for each four bytes. Keys are compared without stopping at the
 * first difference.
 */
#include "hull/invoke_key.h"

#include "hull/fatal.h"
#include "hull/os.h"

namespace hull {
namespace {
constexpr std::string_view z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::string z85_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() / 4 * 5);
    // Only whole four-byte groups are encoded; any tail shorter than four bytes is left out.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t value = std::uint32_t(bytes[i]) << 24 | std::uint32_t(bytes[i + 1]) << 16 |
                              std::uint32_t(bytes[i + 2]) << 8 | std::uint32_t(bytes[i + 3]);
        char group[5];
        for (int d = 4; d >= 0; --d) {
            // Digits are filled from the last place back, so the most significant base-85 digit
            // comes first.
            group[d] = z85_alphabet[value % 85];
            value /= 85;
        }
        out.append(group, 5);
    }
    return out;
}

std::string draw_invoke_key() {
    std::array<std::uint8_t, 16> bytes{};
    if (!os_random(bytes))
        fatal("the system's random source failed to give an invoke key");
    return z85_encode(bytes);
}

bool key_matches(std::string_view expected, std::string_view candidate) {
    if (expected.size() != candidate.size())
        return false;
    // Differences are OR-ed over every byte, so the loop always runs the full length whatever the
    // input.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ candidate[i]);
    return difference == 0;
}

} // namespace hull
