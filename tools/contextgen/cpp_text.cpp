/*
 * Renders text, doubles and bytes as C++ source for the generated file, each function building its
 * output in one pass.
 */
#include "cpp_text.h"

#include <charconv>
#include <cstdio>

namespace contextgen {

std::string literal(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7f || c == '?') {
            // Octal escapes stop after three digits, so a following digit cannot join them;
            // '?' is escaped so no trigraph can form.
            char escape[8];
            // Example: a tab becomes \011 and byte 0xE9 becomes \351, so UTF-8 text passes through
            // byte by byte.
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string number(double value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, end);
    // to_chars writes the shortest text that reads back exactly, so 3 becomes "3"; appending ".0"
    // keeps it a double literal.
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

std::string byte_list(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += std::to_string(bytes[i]);
        out += (i + 1) % 24 == 0 ? ",\n" : ",";
    }
    return out;
}

} // namespace contextgen
