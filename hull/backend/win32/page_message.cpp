#include "page_message.h"

#include "hull/windows_text.h"

#include <nlohmann/json.hpp>

namespace hull {

std::optional<PageCall> parse_page_call(std::wstring_view text) {
    constexpr std::size_t max_digits = 15;
    auto colon = text.find(L':');
    if (colon == std::wstring_view::npos || colon == 0 || colon > max_digits)
        return std::nullopt;
    PageCall call;
    for (wchar_t digit : text.substr(0, colon)) {
        if (digit < L'0' || digit > L'9')
            return std::nullopt;
        call.id = call.id * 10 + static_cast<std::uint64_t>(digit - L'0');
    }
    if (call.id == 0)
        return std::nullopt;
    call.message = narrow(text.substr(colon + 1));
    return call;
}

std::string reply_message(std::uint64_t id, bool ok, std::string_view json) {
    nlohmann::json reply{{"hull", "reply"}, {"id", id}, {"ok", ok}, {"json", json}};
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace hull
