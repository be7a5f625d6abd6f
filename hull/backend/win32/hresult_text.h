#pragma once

#include <windows.h>

#include <string>

namespace hull {

// The system's message for a COM result, then " (HRESULT 0x........)".
std::string hresult_text(HRESULT result);

} // namespace hull
