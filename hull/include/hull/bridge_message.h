#pragma once

#include "hull/invoke.h"
#include "hull/result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace hull {

// The wire form of one page call: the invoke key, then a JSON envelope
// {"cmd": <text>, "args": <value>} or {"cmd": <text>, "bytes": <base64>}.
struct BridgeCall {
    std::string command;
    Payload payload;
};

inline constexpr std::size_t max_bridge_message_bytes = 16u * 1024 * 1024;
inline constexpr std::size_t max_bridge_nesting = 128;

// Splits off the key part; the rest is the envelope.
std::string_view message_key(std::string_view message);

// Reads the envelope, refusing what does not fit: too large, not UTF-8, nested too deep, not
// JSON, or not of the envelope's shape.
Result<BridgeCall> parse_bridge_envelope(std::string_view envelope);

Result<Bytes> base64_decode(std::string_view text);

} // namespace hull
