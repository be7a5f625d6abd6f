/*
 * Parses one complete JSON text into a library value by recursive descent, with a depth limit
 * checked at each array or object. Reader moves a single cursor from the first byte to the end.
 * Each read_ method starts at its token and leaves the cursor after it, returning false on any
 * error so that document yields none. Strings are validated and copied in runs, escapes are
 * decoded to UTF-8, and numbers take the forms the library's own reader gives, with hard cases
 * handed to it.
 */
#include "hull/json_reader.h"

#include "hull/json_text_scan.h"

#include <charconv>
#include <cmath>
#include <string>

namespace hull {
namespace {

// A recursive descent over contiguous text. The JSON library's own reader takes a string one
// character at a time into a token buffer and copies it again into the value; here a string's
// plain runs are found eight bytes at a time and appended whole.
class Reader {
  public:
    Reader(std::string_view text, std::size_t max_depth)
        : at_(text.data()), end_(text.data() + text.size()), max_depth_(max_depth) {}

    std::optional<nlohmann::json> document() {
        // The library's reader passes over a byte order mark at the start.
        if (end_ - at_ >= 3 && std::string_view(at_, 3) == "\xEF\xBB\xBF")
            at_ += 3;
        nlohmann::json value;
        if (!read_value(value, 0))
            return std::nullopt;
        // Trailing whitespace is allowed, but any other byte after the value fails the whole text.
        skip_space();
        if (at_ != end_)
            return std::nullopt;
        return value;
    }

  private:
    void skip_space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }

    // Skips whitespace before comparing, so callers can look for punctuation without skipping
    // first.
    bool take(char c) {
        skip_space();
        if (at_ == end_ || *at_ != c)
            return false;
        ++at_;
        return true;
    }

    bool take_word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool read_value(nlohmann::json& value, std::size_t depth) {
        skip_space();
        if (at_ == end_)
            return false;
        switch (*at_) {
        // The top value is read at depth 0 and each bracket adds one: a max_depth of 1 accepts
        // "[1]" but refuses "[[1]]".
        case '{':
            return read_object(value, depth + 1);
        case '[':
            return read_array(value, depth + 1);
        case '"': {
            std::string text;
            if (!read_string(text))
                return false;
            value = std::move(text);
            return true;
        }
        // The value is set before the word is checked; on a mismatch the whole read fails, so the
        // stray value is never seen.
        case 't':
            value = true;
            return take_word("true");
        case 'f':
            value = false;
            return take_word("false");
        case 'n':
            value = nullptr;
            return take_word("null");
        // Anything else, such as a stray letter or a closing bracket, is tried as a number and
        // fails in its grammar.
        default:
            return read_number(value);
        }
    }

    bool read_array(nlohmann::json& value, std::size_t depth) {
        if (depth > max_depth_)
            return false;
        // Steps over the opening bracket that read_value has already seen.
        ++at_;
        value = nlohmann::json::array();
        if (take(']'))
            return true;
        auto& items = value.get_ref<nlohmann::json::array_t&>();
        // Items are built in place at the back of the array. A trailing comma, as in "[1,]", fails
        // because read_value then meets the bracket.
        do {
            if (!read_value(items.emplace_back(), depth))
                return false;
        } while (take(','));
        return take(']');
    }

    bool read_object(nlohmann::json& value, std::size_t depth) {
        if (depth > max_depth_)
            return false;
        ++at_;
        value = nlohmann::json::object();
        if (take('}'))
            return true;
        auto& members = value.get_ref<nlohmann::json::object_t&>();
        do {
            std::string key;
            skip_space();
            // Each key must be a quoted string, and take allows space before the colon.
            if (at_ == end_ || *at_ != '"' || !read_string(key) || !take(':'))
                return false;
            // A repeated key keeps its last value, as the library's reader does.
            if (!read_value(members[std::move(key)], depth))
                return false;
        } while (take(','));
        return take('}');
    }

    static int hex_digit(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool read_hex4(std::uint32_t& code) {
        if (end_ - at_ < 4)
            return false;
        code = 0;
        for (int k = 0; k < 4; ++k) {
            int nibble = hex_digit(*at_++);
            if (nibble < 0)
                return false;
            code = code << 4 | static_cast<std::uint32_t>(nibble);
        }
        return true;
    }

    // After "\u": one code point, a surrogate pair written as two escapes.
    bool read_unicode_escape(std::string& out) {
        std::uint32_t code;
        // A lone low surrogate is refused, and a high one must be followed at once by a second
        // escape holding a low one.
        if (!read_hex4(code) || (code >= 0xdc00 && code <= 0xdfff))
            return false;
        if (code >= 0xd800 && code <= 0xdbff) {
            std::uint32_t low;
            if (!take_word("\\u") || !read_hex4(low) || low < 0xdc00 || low > 0xdfff)
                return false;
            // For example, d83d and de00 give 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
            code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
        }
        // The code point is written as one to four UTF-8 bytes chosen by its range: 0xe9 becomes
        // 0xc3 0xa9.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
        return true;
    }

    bool read_escape(std::string& out) {
        if (at_ == end_)
            return false;
        switch (*at_++) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            return read_unicode_escape(out);
        // Any other escaped character ends the reading.
        default:
            return false;
        }
    }

    // At the opening quote. A string with nothing escaped is copied once, in one piece.
    bool read_string(std::string& out) {
        // start marks the first byte not yet appended; plain runs are skipped in bulk and appended
        // only at a quote or a backslash.
        const char* start = ++at_;
        for (;;) {
            at_ += json_scan::plain_run(at_, end_);
            if (at_ == end_)
                return false;
            auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(start, at_);
                ++at_;
                return true;
            }
            if (c == '\\') {
                out.append(start, at_);
                ++at_;
                if (!read_escape(out))
                    return false;
                start = at_;
            } else {
                // A control character, or bytes that are not UTF-8, end the reading.
                std::size_t length = c >= 0x80 ? json_scan::utf8_sequence(at_, end_) : 0;
                if (length == 0)
                    return false;
                // A valid multibyte sequence is stepped over whole and appended later with its
                // run.
                at_ += length;
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // The JSON grammar of a number: no leading zero, no bare point, no bare exponent.
    static bool number_grammar(std::string_view token, bool& integer) {
        // "-0.5e+3" passes as a non-integer. "01" stops after the 0 and fails because bytes
        // remain. "1." fails for want of digits after the point.
        std::size_t i = token.starts_with('-') ? 1 : 0;
        auto digits = [&] {
            std::size_t from = i;
            while (i < token.size() && digit(token[i]))
                ++i;
            return i > from;
        };
        if (i < token.size() && token[i] == '0')
            ++i;
        else if (!digits())
            return false;
        // integer is settled before any fraction or exponent, so "1e5" counts as a non-integer.
        integer = i == token.size();
        if (i < token.size() && token[i] == '.' && !(++i, digits()))
            return false;
        if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
            ++i;
            if (i < token.size() && (token[i] == '+' || token[i] == '-'))
                ++i;
            if (!digits())
                return false;
        }
        return i == token.size();
    }

    // Numbers are stored as the library stores them: integers unsigned unless negative, and
    // others as doubles rounded to nearest. What is out of range of both (integers of more than
    // 18 digits, doubles that overflow or underflow) is left to the library's own reader, which
    // decides their form.
    bool read_number(nlohmann::json& value) {
        const char* start = at_;
        // Every byte that can appear in a number is gathered first and the grammar decides
        // afterwards; "1-2" fails there.
        while (at_ != end_ && (digit(*at_) || *at_ == '-' || *at_ == '+' || *at_ == '.' ||
                               *at_ == 'e' || *at_ == 'E'))
            ++at_;
        std::string_view token(start, static_cast<std::size_t>(at_ - start));
        bool integer = false;
        if (!number_grammar(token, integer))
            return false;
        bool negative = token[0] == '-';
        std::string_view digits = token.substr(negative ? 1 : 0);
        // Up to 18 digits stays below 2^63, so negating as a signed value cannot overflow:
        // -999999999999999999 stays exact.
        if (integer && digits.size() <= 18) {
            std::uint64_t magnitude = 0;
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
            if (negative)
                value = -static_cast<std::int64_t>(magnitude);
            else
                value = magnitude;
            return true;
        }
        double number = 0;
        if (!integer) {
            auto read = std::from_chars(token.data(), token.data() + token.size(), number);
            // Accepted only if from_chars read the whole token and the result is finite; an
            // out-of-range exponent falls through to the library.
            if (read.ec == std::errc{} && read.ptr == at_ && std::isfinite(number)) {
                value = number;
                return true;
            }
        }
        // Longer integers and refused doubles go to the library's parser with exceptions off, and
        // the result must still be a number.
        value = nlohmann::json::parse(token, nullptr, false);
        return value.is_number();
    }

    // at_ is the cursor; end_ is one past the text's last byte.
    const char* at_;
    const char* end_;
    std::size_t max_depth_;
};

} // namespace

std::optional<nlohmann::json> read_json_text(std::string_view text, std::size_t max_depth) {
    return Reader(text, max_depth).document();
}

} // namespace hull
