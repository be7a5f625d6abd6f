#include "hull/bridge_message.h"

#include "hull/invoke_key.h"

#include <array>

namespace hull {
namespace {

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

std::string_view message_key(std::string_view message) {
    return message.substr(0, std::min(message.size(), invoke_key_length));
}

Result<CallHeader> read_call_header(std::string_view envelope) {
    if (envelope.size() > max_bridge_message_bytes)
        return Error{"bridge message refused: " + std::to_string(envelope.size()) +
                     " bytes exceeds the limit of " + std::to_string(max_bridge_message_bytes)};
    auto line_end = envelope.find('\n');
    static constexpr std::string_view kinds = "jrb"; // in the order of CallHeader::Kind
    auto kind = envelope.empty() ? std::string_view::npos : kinds.find(envelope[0]);
    if (kind == std::string_view::npos || line_end == std::string_view::npos)
        return Error{"bridge message refused: it is not a bridge call"};
    // A JSON string holds no raw line break, so the first one ends the command.
    std::string_view name = envelope.substr(1, line_end - 1);
    nlohmann::json command = nlohmann::json::parse(name, nullptr, false);
    if (!command.is_string())
        return Error{"bridge message refused: it names no command"};
    return CallHeader{static_cast<CallHeader::Kind>(kind), command.get<std::string>(),
                      envelope.substr(line_end + 1)};
}

Result<Payload> read_call_payload(const CallHeader& header) {
    if (header.kind == CallHeader::Kind::raw)
        return Payload(Bytes(header.body.begin(), header.body.end()));
    if (header.kind == CallHeader::Kind::base64) {
        auto decoded = base64_decode(header.body);
        if (!decoded)
            return Error{"bridge message refused: " + decoded.error()};
        return Payload(std::move(*decoded));
    }
    if (!valid_utf8(header.body))
        return Error{"bridge message refused: it is not valid UTF-8"};
    if (nesting_depth(header.body) > max_bridge_nesting)
        return Error{"bridge message refused: arguments nest deeper than " +
                     std::to_string(max_bridge_nesting) + " levels"};
    nlohmann::json args = nlohmann::json::parse(header.body, nullptr, false);
    if (args.is_discarded())
        return Error{"bridge message refused: it is not valid JSON"};
    return Payload(std::move(args));
}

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
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return out;
}

} // namespace hull
