/*
 * Validates and parses the JSON envelope of a bridge message and decodes base64 byte payloads.
 * parse_bridge_envelope checks size, UTF-8 and bracket depth before it hands the text to
 * nlohmann::json. It then takes the command name from "cmd" and the payload from either "args" or
 * "bytes", never both. With neither, the payload is an empty JSON object.
 */
#include "hull/bridge_message.h"

#include "hull/invoke_key.h"

#include <array>

namespace hull {
namespace {

// Strict UTF-8: the lead byte sets the length and continuation bytes must be 10xxxxxx. The least
// table rejects overlong forms; 0xC0 0x80, for example, decodes to 0, which is below 0x80.
// Surrogates and values above U+10FFFF fail too.
bool valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xe  ? 3
                             : (c >> 3) == 0x1e ? 4
                                                : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The mask keeps the lead byte's payload bits: 0x1f for two bytes, 0x0f for three and 0x07
        // for four.
        std::uint32_t code = length == 1 ? c : c & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = code << 6 | (next & 0x3f);
        }
        static constexpr std::array<std::uint32_t, 5> least = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

// Depth of brackets outside strings, found before parsing so that no parser recursion or
// allocation depends on it.
std::size_t nesting_depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace

// The first invoke_key_length bytes, or the whole message when it is shorter.
std::string_view message_key(std::string_view message) {
    return message.substr(0, std::min(message.size(), invoke_key_length));
}

Result<BridgeCall> parse_bridge_envelope(std::string_view envelope) {
    if (envelope.size() > max_bridge_message_bytes)
        return Error{"bridge message refused: " + std::to_string(envelope.size()) +
                     " bytes exceeds the limit of " + std::to_string(max_bridge_message_bytes)};
    if (!valid_utf8(envelope))
        return Error{"bridge message refused: it is not valid UTF-8"};
    // The envelope itself is one level; arguments get the rest.
    if (nesting_depth(envelope) > max_bridge_nesting + 1)
        return Error{"bridge message refused: arguments nest deeper than " +
                     std::to_string(max_bridge_nesting) + " levels"};

    // With exceptions turned off, invalid JSON parses to a discarded value instead of throwing.
    nlohmann::json parsed = nlohmann::json::parse(envelope, nullptr, false);
    if (parsed.is_discarded())
        return Error{"bridge message refused: it is not valid JSON"};
    // A top-level array or scalar is refused as naming no command.
    auto command = parsed.is_object() ? parsed.find("cmd") : parsed.end();
    if (command == parsed.end() || !command->is_string())
        return Error{"bridge message refused: it names no command"};

    BridgeCall call{command->get<std::string>(), nlohmann::json::object()};
    auto args = parsed.find("args");
    auto bytes = parsed.find("bytes");
    if (args != parsed.end() && bytes != parsed.end())
        return Error{"bridge message refused: it carries both arguments and bytes"};
    if (bytes != parsed.end()) {
        if (!bytes->is_string())
            return Error{"bridge message refused: bytes are not base64 text"};
        auto decoded = base64_decode(bytes->get_ref<const std::string&>());
        if (!decoded)
            return Error{"bridge message refused: " + decoded.error()};
        call.payload = std::move(*decoded);
    } else if (args != parsed.end()) {
        // args is stored as given, whatever its JSON type; a non-object later reads as having no
        // keys.
        call.payload = std::move(*args);
    }
    return call;
}

// Standard alphabet only: whitespace, URL-safe characters and '=' inside the text are refused. All
// trailing '=' are stripped first, and a length that leaves one spare character, such as 5, cannot
// encode whole bytes.
Result<Bytes> base64_decode(std::string_view text) {
    auto value_of = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    if (text.size() % 4 == 1)
        return Error{"bytes are not base64 text"};
    Bytes out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value = value_of(c);
        if (value < 0)
            return Error{"bytes are not base64 text"};
        buffer = buffer << 6 | static_cast<std::uint32_t>(value);
        bits += 6;
        // Each 8 bits collected emit one byte, and the leftover bits of a final partial group are
        // dropped; "TWE" gives 18 bits, which is two bytes. buffer may overflow on the left, but
        // only its low bits are read.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return out;
}

} // namespace hull
