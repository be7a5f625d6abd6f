/*
 * Parses page calls from their text form and builds the JSON replies and events sent back, all
 * written through one dump. It also decides which origin a call counts as coming from.
 */
#include "page_message.h"

#include "hull/bridge_message.h"
#include "hull/origin.h"
#include "hull/windows_text.h"

#include <nlohmann/json.hpp>

namespace hull {
namespace {

std::string dump(const nlohmann::json& message) {
    // Writes compact JSON without escaping non-ASCII, and replaces invalid UTF-8 with U+FFFD
    // rather than throwing.
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::optional<PageCall> parse_page_call(std::wstring_view text) {
    constexpr std::size_t max_digits = 15;
    auto colon = text.find(L':');
    // Fifteen digits at most keeps the id below 2^53, so it is exact as a JavaScript number.
    if (colon == std::wstring_view::npos || colon == 0 || colon > max_digits)
        return std::nullopt;
    PageCall call;
    for (wchar_t digit : text.substr(0, colon)) {
        if (digit < L'0' || digit > L'9')
            return std::nullopt;
        // Leading zeros are accepted, so "007:" yields id 7. An id of 0 is refused below.
        call.id = call.id * 10 + static_cast<std::uint64_t>(digit - L'0');
    }
    if (call.id == 0)
        return std::nullopt;
    auto line_end = text.find(L'\n', colon + 1);
    if (line_end == std::wstring_view::npos)
        return std::nullopt;
    call.origin = narrow(text.substr(colon + 1, line_end - colon - 1));
    call.message = narrow(text.substr(line_end + 1));
    return call;
}

std::string reply_message(std::uint64_t id, const Reply& reply) {
    nlohmann::json message{{"hull", "reply"}, {"id", id}, {"ok", reply.ok}};
    if (const std::string* json = reply.json())
        message["json"] = *json;
    else
        message["bytes"] = base64_encode(reply.bytes);
    return dump(message);
}

std::string event_message(std::string_view json) {
    return dump({{"hull", "event"}, {"json", json}});
}

std::string calling_origin(std::string_view address, std::string_view seen_by_document) {
    std::string origin = origin_of(address);
    // Any mismatch, such as a sandboxed frame reporting "null", makes the call count as coming
    // from the opaque origin "null".
    return origin == seen_by_document ? origin : "null";
}

} // namespace hull
