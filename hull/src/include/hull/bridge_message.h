#pragma once

#include "hull/invoke.h"
#include "hull/result.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace hull {

// The wire form of one page call: the invoke key, a kind letter, the command name as a JSON
// string, a line break, then the payload: JSON arguments for kind 'j'; raw bytes for 'r', from
// transports that carry bytes; base64 text for 'b', from transports that carry only text. An
// argument object with byte members is kind 'R' (or 'B'): the object without those members as
// JSON, a line break, the members' `[key, length]` list as JSON, a line break, then the members'
// bytes one after another, raw (or as base64 text). A transport that carries only text turns
// 'r' into 'b' and 'R' into 'B'. The command comes first so that a call can be checked before
// its payload is read.
struct CallHeader {
    enum class Kind { json, raw, base64, members_raw, members_base64 } kind;
    std::string command;
    std::string_view body;
};

inline constexpr std::size_t max_bridge_message_bytes = 16u * 1024 * 1024;
inline constexpr std::size_t max_bridge_nesting = 128;

// Splits off the key part; the rest is the envelope.
std::string_view message_key(std::string_view message);

// Reads the size, the kind and the command, and nothing of the payload.
Result<CallHeader> read_call_header(std::string_view envelope);

// Reads the payload, refusing what does not fit: not UTF-8, nested too deep, not JSON, not
// base64, byte members that do not add up. Byte members become binary JSON values.
Result<Payload> read_call_payload(const CallHeader& header);

Result<Bytes> base64_decode(std::string_view text);
// With padding, for transports that carry only text.
std::string base64_encode(std::span<const std::uint8_t> bytes);

} // namespace hull
