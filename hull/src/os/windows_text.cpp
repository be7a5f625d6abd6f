/*
 * Converts text between UTF-8 and UTF-16 for Windows calls, and turns Windows error codes into
 * readable text. Each conversion first asks the API for the length it needs, then converts into a
 * string of exactly that size. system_message uses narrow, and system_error_text builds on
 * system_message.
 */
#include "hull/windows_text.h"

#include <windows.h>

namespace hull {

std::wstring widen(std::string_view text) {
    // With a null output buffer the call only returns the length in wide characters; it returns 0
    // on failure, which yields an empty string.
    int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string narrow(std::wstring_view text) {
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                        nullptr, nullptr);
    return out;
}

std::string system_message(unsigned long code) {
    wchar_t* buffer = nullptr;
    // The system allocates the buffer itself and stores its address through the cast pointer, so
    // it must be released with LocalFree.
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message;
    if (length) {
        message = narrow(std::wstring_view(buffer, length));
        LocalFree(buffer);
        // Trailing newlines, returns and spaces are trimmed so the text can sit inside a sentence,
        // as system_error_text places it.
        while (!message.empty() &&
               (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
            message.pop_back();
    }
    return message;
}

std::string system_error_text(unsigned long code) {
    // For example, code 5 gives the system's text followed by " (os error 5)"; a code with no
    // message leaves only the parenthesis, with a leading space.
    return system_message(code) + " (os error " + std::to_string(code) + ")";
}

} // namespace hull
