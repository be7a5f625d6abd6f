#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hull {

// The wire form between the page's transport script and the host. A call travels from the page
// as the text "<call id>:<bridge message>"; its reply travels back to the calling frame as the
// JSON object {"hull": "reply", "id": <call id>, "ok": <bool>, "json": <reply as JSON text>}.
struct PageCall {
    std::uint64_t id = 0;
    std::string message;
};

// A call id is 1 to 15 decimal digits, so that it stays exact as a page number.
std::optional<PageCall> parse_page_call(std::wstring_view text);

std::string reply_message(std::uint64_t id, bool ok, std::string_view json);

} // namespace hull
