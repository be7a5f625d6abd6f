/*
 * Writes JSON text compactly, in the form the library's own compact dump gives, appending strings,
 * integers, arrays and objects straight into one growing buffer. Floats take the library's
 * shortest digits, and non-finite ones become null. Binary and discarded values, and strings that
 * are not UTF-8, are handed back to the library's dump, which replaces invalid UTF-8 instead of
 * throwing.
 */
#include "hull/invoke.h"

#include "hull/json_text_scan.h"

#include <array>
#include <charconv>
#include <cmath>

namespace hull {
namespace {

// The library's own form of a value, where this writer does not write it itself.
std::string library_text(const nlohmann::json& value) {
    // An indent of -1 means no line breaks or spaces; false keeps non-ASCII characters unescaped.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A string as the library writes it (UTF-8 kept, only '"', '\\' and control characters
// escaped), with its plain runs appended whole. A string that is not UTF-8 is left to the
// library, which replaces what is not.
void append_string(std::string& out, std::string_view text) {
    // The start is kept so that a string found not to be UTF-8 part way through can be cut off and
    // written again whole by the library.
    const std::size_t begin = out.size();
    out.reserve(begin + text.size() + 2);
    out += '"';
    const char* at = text.data();
    const char* end = at + text.size();
    while (at != end) {
        // Each run the scanner reports as needing no escape is copied with one append, not byte by
        // byte.
        std::size_t plain = json_scan::plain_run(at, end);
        out.append(at, plain);
        at += plain;
        if (at == end)
            break;
        auto c = static_cast<unsigned char>(*at);
        if (c >= 0x80) {
            std::size_t length = json_scan::utf8_sequence(at, end);
            // A zero length marks a malformed sequence, so everything this string has appended so
            // far is discarded.
            if (length == 0) {
                out.resize(begin);
                out += library_text(nlohmann::json(text));
                return;
            }
            out.append(at, length);
            at += length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
        }
        ++at;
    }
    out += '"';
}

// 24 characters hold every 64-bit value in decimal with its sign (at most 20), so to_chars always
// fits.
template <class Integer> void append_integer(std::string& out, Integer value) {
    char digits[24];
    auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

void append_value(std::string& out, const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::null:
        out += "null";
        return;
    case Type::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Type::number_integer:
        return append_integer(out, value.get<std::int64_t>());
    case Type::number_unsigned:
        return append_integer(out, value.get<std::uint64_t>());
    case Type::string:
        return append_string(out, value.get_ref<const std::string&>());
    case Type::array: {
        out += '[';
        bool first = true;
        for (const nlohmann::json& item : value) {
            if (!std::exchange(first, false))
                out += ',';
            append_value(out, item);
        }
        out += ']';
        return;
    }
    case Type::object: {
        out += '{';
        bool first = true;
        // Members come in the object's own key order, which for this json type is its sorted map.
        for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
            if (!std::exchange(first, false))
                out += ',';
            append_string(out, key);
            out += ':';
            append_value(out, member);
        }
        out += '}';
        return;
    }
    case Type::number_float: {
        // The library's own shortest digits, and null for what JSON cannot hold.
        double number = value.get<double>();
        if (!std::isfinite(number)) {
            out += "null";
            return;
        }
        std::array<char, 64> digits;
        // The library's to_chars returns the end of the digits it wrote, which bounds the append.
        out.append(digits.data(), nlohmann::detail::to_chars(
                                      digits.data(), digits.data() + digits.size(), number));
        return;
    }
    case Type::binary:
    case Type::discarded:
        break;
    }
    // Binary and discarded values end up here and are written by the library.
    out += library_text(value);
}

} // namespace

std::string to_json_text(const nlohmann::json& value) {
    std::string out;
    append_value(out, value);
    return out;
}

} // namespace hull
