/*
 * Helpers for notification-area icons: an icon record addressed by window and id, a hidden
 * message-only window that receives the icon's callbacks, the program's icon, and bounded copying
 * of text into the record's fixed wide fields.
 */
#include "notification_area.h"

#include "hull/windows_text.h"

#include "default_icon.h"

namespace hull::notification_area {

NOTIFYICONDATAW icon_of(HWND window, UINT id) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = id;
    return icon;
}

HWND message_window(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSW type{};
    type.lpfnWndProc = procedure;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = name;
    // The result is ignored; if the class already exists, the window below is made from that
    // earlier registration.
    RegisterClassW(&type);
    return CreateWindowExW(0, name, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance,
                           nullptr);
}

HICON program_icon() {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(application_icon_resource));
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

void copy_into(wchar_t* field, std::size_t size, const std::string& text) {
    std::wstring wide = widen(text);
    // Copies at most size - 1 characters and always ends with a null, so longer text is cut.
    // `size` must be at least 1.
    std::wcsncpy(field, wide.c_str(), size - 1);
    field[size - 1] = L'\0';
}

} // namespace hull::notification_area
