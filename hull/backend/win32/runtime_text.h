#pragma once

#include <windows.h>

#include <objbase.h>

#include <string>

namespace hull {

// A text the runtime handed over, freed as it asks.
inline std::wstring take_text(LPWSTR text) {
    std::wstring copy = text ? text : L"";
    CoTaskMemFree(text);
    return copy;
}

} // namespace hull
