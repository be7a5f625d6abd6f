/*
 * Turns a COM result into readable text for error reports: the system's message, or "unknown
 * error" when it has none, followed by the code in hex.
 */
#include "hresult_text.h"

#include "hull/windows_text.h"

#include <cstdio>

namespace hull {

std::string hresult_text(HRESULT result) {
    std::string message = system_message(static_cast<unsigned long>(result));
    if (message.empty())
        message = "unknown error";
    char code[32];
    // The suffix is 21 characters, so 32 bytes hold it and its null.
    std::snprintf(code, sizeof code, " (HRESULT 0x%08lX)", static_cast<unsigned long>(result));
    return message + code;
}

} // namespace hull
