#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace contextgen {

// A C++ string literal holding exactly `text`.
std::string literal(std::string_view text);

// A double as C++ source that reads back to the same value.
std::string number(double value);

// Bytes as the initialiser list of an unsigned char array, wrapped into short lines.
std::string byte_list(std::span<const std::uint8_t> bytes);

} // namespace contextgen
