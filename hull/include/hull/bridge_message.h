#pragma once

#include "hull/invoke.h"
#include "hull/result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace hull {

// The wire form of one page call: the invoke key, a kind letter, the command name as a JSON
// string, a line break, then the payload: JSON arguments for kind 'j'; raw bytes for 'r', from
// transports that carry bytes; base64 text for 'b', from transports that carry only text. The
// command comes first so that a call can be checked before its payload is read.
struct CallHeader {
    enum class Kind { json, raw, base64 } kind;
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
// base64.
Result<Payload> read_call_payload(const CallHeader& header);

Result<Bytes> base64_decode(std::string_view text);

} // namespace hull
