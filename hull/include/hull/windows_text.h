#pragma once

#include <string>
#include <string_view>

// Text conversions and error messages for the Windows backend and facilities.
namespace hull {

std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

// The system's message for an error code or COM result, without its line break; empty when the
// system has none.
std::string system_message(unsigned long code);

// The system's message for an error code, then " (os error N)".
std::string system_error_text(unsigned long code);

} // namespace hull
