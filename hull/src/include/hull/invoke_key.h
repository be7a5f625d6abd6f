#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace hull {

// Z85 for whole 4-byte groups: each big-endian group becomes 5 characters.
std::string z85_encode(std::span<const std::uint8_t> bytes);

inline constexpr std::size_t invoke_key_length = 20;

// 16 random bytes in Z85: the per-launch key that every bridge call must carry.
std::string draw_invoke_key();

// Compares without an early exit, so timing tells nothing about how much of a key matched.
bool key_matches(std::string_view expected, std::string_view candidate);

} // namespace hull
