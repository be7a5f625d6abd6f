#pragma once

#include "hull/invoke.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hull {

// The wire form between the page's transport script and the host, over a channel that carries
// text. A call travels from the page as "<call id>:<origin>\n<bridge message>", where the origin
// is the document's own, as the transport script read it at document start. Back to one frame
// go {"hull": "reply", "id": <call id>, "ok": <bool>, "json": <reply as JSON text>} for a call
// (or, for a reply of bytes, "bytes": <the bytes as base64 text> in place of "json"), and
// {"hull": "event", "json": <JSON text>} for a message from the native side.
struct PageCall {
    std::uint64_t id = 0;
    std::string origin;
    std::string message;
};

// A call id is 1 to 15 decimal digits, so that it stays exact as a page number.
std::optional<PageCall> parse_page_call(std::wstring_view text);

std::string reply_message(std::uint64_t id, const Reply& reply);
std::string event_message(std::string_view json);

// The calling document's security origin. The runtime reports only the document's address, so
// the origin follows from it; where the document itself sees another origin (a sandboxed frame
// is opaque at any address; a blank frame inherits its parent's), it is "null".
std::string calling_origin(std::string_view address, std::string_view seen_by_document);

} // namespace hull
