#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hull {

// A page may open windows on the web's own addresses, and blank ones that it fills itself.
bool may_open_popup(std::string_view address);

// The label of a window that a page opened: after its opener's window, and never "main", so
// that its pages get the grants of no window.
std::string popup_label(std::string_view opener, std::uint64_t number);

} // namespace hull
