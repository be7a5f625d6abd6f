/*
 * Decides which addresses a popup may open with (empty, about:blank, or http and https) and names
 * each popup from its opener and a number.
 */
#include "hull/popup_window.h"

namespace hull {

bool may_open_popup(std::string_view address) {
    return address.empty() || address == "about:blank" || address.starts_with("http://") ||
           address.starts_with("https://");
}

std::string popup_label(std::string_view opener, std::uint64_t number) {
    return std::string(opener) + "-popup-" + std::to_string(number);
}

} // namespace hull
