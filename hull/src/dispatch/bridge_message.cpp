/*
 * Splits and decodes the text of a bridge call. A call is a one-letter kind, then a JSON-quoted
 * command name ending at the first line break, then a body read by kind. The body is JSON
 * arguments, raw or base64 bytes, or an argument object with a list of byte members and their
 * bytes. Size is checked first; UTF-8 and nesting are diagnosed only when the fast reader fails.
 * Each refusal comes back as an Error naming the rule broken. The base64 coder used for byte
 * bodies also lives here.
 */
#include "hull/bridge_message.h"

#include "hull/invoke_key.h"
#include "hull/json_reader.h"
#include "hull/utf8.h"

#include <span>

namespace hull {
namespace {

// Depth of brackets outside strings, found before parsing so that no parser recursion or
// allocation depends on it.
std::size_t nesting_depth(std::string_view text) {
    // Closers at depth zero are ignored rather than underflowing; "[{}][[ ]]" gives 2.
    std::size_t depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            // A backslash skips the following character, so an escaped quote does not end the
            // string.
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
    // A message shorter than the key gives a shorter view, which key_matches refuses by its
    // length.
    return message.substr(0, std::min(message.size(), invoke_key_length));
}

Result<CallHeader> read_call_header(std::string_view envelope) {
    if (envelope.size() > max_bridge_message_bytes)
        return Error{"bridge message refused: " + std::to_string(envelope.size()) +
                     " bytes exceeds the limit of " + std::to_string(max_bridge_message_bytes)};
    auto line_end = envelope.find('\n');
    static constexpr std::string_view kinds = "jrbRB"; // in the order of CallHeader::Kind
    // The position of the first byte in kinds becomes the Kind: 'j' is 0 and 'B' is 4.
    auto kind = envelope.empty() ? std::string_view::npos : kinds.find(envelope[0]);
    if (kind == std::string_view::npos || line_end == std::string_view::npos)
        return Error{"bridge message refused: it is not a bridge call"};
    // A JSON string holds no raw line break, so the first one ends the command.
    std::string_view name = envelope.substr(1, line_end - 1);
    // Parsed with exceptions off, so a malformed name yields a discarded value; that is not a
    // string and is refused.
    nlohmann::json command = nlohmann::json::parse(name, nullptr, false);
    if (!command.is_string())
        return Error{"bridge message refused: it names no command"};
    return CallHeader{static_cast<CallHeader::Kind>(kind), command.get<std::string>(),
                      envelope.substr(line_end + 1)};
}

namespace {

// One pass over the text when it is acceptable. A refusal then names the first rule the text
// breaks, in this order: UTF-8 anywhere, then nesting, then the JSON grammar.
Result<nlohmann::json> read_json(std::string_view text) {
    // The fast reader runs first, and the checks below run only to name why it failed.
    if (auto value = read_json_text(text, max_bridge_nesting))
        return std::move(*value);
    if (!valid_utf8(text))
        return Error{"bridge message refused: it is not valid UTF-8"};
    if (nesting_depth(text) > max_bridge_nesting)
        return Error{"bridge message refused: arguments nest deeper than " +
                     std::to_string(max_bridge_nesting) + " levels"};
    return Error{"bridge message refused: it is not valid JSON"};
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// One block copy: bytes to bytes, never character by character.
Bytes copy_of(std::span<const std::uint8_t> bytes) {
    return Bytes(bytes.data(), bytes.data() + bytes.size());
}

Result<Bytes> read_bytes(std::string_view body, bool base64) {
    if (!base64)
        return copy_of(bytes_of(body));
    auto decoded = base64_decode(body);
    if (!decoded)
        return Error{"bridge message refused: " + decoded.error()};
    return std::move(*decoded);
}

// An argument object and its byte members, put back together. Raw members are read where they
// lie in the message; base64 ones once decoded.
Result<Payload> read_members(std::string_view body, bool base64) {
    // The body has three parts. Arguments run up to the first line break and the member list up to
    // the second; every member's bytes follow back to back. For example, {"a":1}, a break,
    // [["b",3]], a break, then xyz sets member b to those three bytes.
    auto args_end = body.find('\n');
    auto list_end = args_end == std::string_view::npos ? args_end : body.find('\n', args_end + 1);
    if (list_end == std::string_view::npos)
        return Error{"bridge message refused: its byte members are not listed"};
    HULL_TRY(args, read_json(body.substr(0, args_end)));
    HULL_TRY(list, read_json(body.substr(args_end + 1, list_end - args_end - 1)));
    Bytes decoded;
    // For raw bytes the span views the message itself. For base64 it is repointed at decoded,
    // which must stay alive until the loop below has copied out of it.
    std::span<const std::uint8_t> bytes = bytes_of(body.substr(list_end + 1));
    if (base64) {
        HULL_TRY(read, read_bytes(body.substr(list_end + 1), true));
        decoded = std::move(*read);
        bytes = decoded;
    }
    if (!args->is_object() || !list->is_array())
        return Error{"bridge message refused: byte members need an argument object"};
    std::size_t at = 0;
    for (const nlohmann::json& member : *list) {
        bool named = member.is_array() && member.size() == 2 && member[0].is_string() &&
                     member[1].is_number_unsigned();
        // Each member must be a pair of a name and an unsigned length, and the name must not
        // already be an argument.
        if (!named || args->contains(member[0].get_ref<const std::string&>()))
            return Error{"bridge message refused: its byte members are not listed"};
        auto length = member[1].get<std::uint64_t>();
        // Compared against what remains rather than summing, so a huge length cannot overflow at +
        // length; at never exceeds bytes.size().
        if (length > bytes.size() - at)
            return Error{"bridge message refused: its byte members do not add up"};
        (*args)[member[0].get<std::string>()] =
            nlohmann::json::binary(copy_of(bytes.subspan(at, length)));
        at += length;
    }
    // Bytes left over after the last member are refused just as a shortfall is.
    if (at != bytes.size())
        return Error{"bridge message refused: its byte members do not add up"};
    return Payload(std::move(*args));
}

} // namespace

Result<Payload> read_call_payload(const CallHeader& header) {
    using Kind = CallHeader::Kind;
    // The byte kinds make the whole body the payload, and the member kinds rebuild an object. The
    // json kind breaks out of the switch to the argument reading below.
    switch (header.kind) {
    case Kind::raw:
    case Kind::base64: {
        HULL_TRY(bytes, read_bytes(header.body, header.kind == Kind::base64));
        return Payload(std::move(*bytes));
    }
    case Kind::members_raw:
    case Kind::members_base64:
        return read_members(header.body, header.kind == Kind::members_base64);
    case Kind::json:
        break;
    }
    HULL_TRY(args, read_json(header.body));
    return Payload(std::move(*args));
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
    // Trailing padding is dropped, so padded and unpadded text decode alike. What remains may
    // leave 0, 2 or 3 characters over a multiple of four, never 1, since one character carries
    // only six bits.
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
        // Each character adds six bits, and a byte is emitted whenever eight are held. For
        // example, values 19 and 22 give 12 bits: 0x4D is emitted and 4 bits remain. Leftover bits
        // at the end are discarded unchecked.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    return out;
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    static constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Whole three-byte groups become four characters; the bound i + 2 < size stops before a tail
    // of one or two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t group =
            std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0})
            out += digits[group >> shift & 63];
    }
    // A one-byte tail gives two characters and "=="; a two-byte tail gives three characters and
    // "=".
    if (i < bytes.size()) {
        bool two = i + 1 < bytes.size();
        std::uint32_t group = std::uint32_t(bytes[i]) << 16 | (two ? bytes[i + 1] << 8 : 0);
        out += digits[group >> 18 & 63];
        out += digits[group >> 12 & 63];
        out += two ? digits[group >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace hull
