#include "desktop_notification.h"

#include "hull/windows_text.h"

#include "default_icon.h"

#include <shellapi.h>

#include <cwchar>

namespace hull {
namespace {

// The notices' icon, named by the window that owns it and its number there.
NOTIFYICONDATAW notice_icon(HWND window) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = notice_icon_id;
    return icon;
}

// The balloon has been seen, clicked or dismissed: its icon goes with it.
LRESULT CALLBACK notice_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == notice_message) {
        switch (LOWORD(lparam)) {
        case NIN_BALLOONTIMEOUT:
        case NIN_BALLOONUSERCLICK:
        case NIN_BALLOONHIDE: {
            NOTIFYICONDATAW icon = notice_icon(window);
            Shell_NotifyIconW(NIM_DELETE, &icon);
            return 0;
        }
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// A message-only window that hears what becomes of the balloons, made at the first notice.
HWND notice_window() {
    static const HWND window = [] {
        WNDCLASSW type{};
        type.lpfnWndProc = notice_window_procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = notice_window_class;
        RegisterClassW(&type);
        return CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               type.hInstance, nullptr);
    }();
    return window;
}

// `text` cut to fit `field`, which keeps its terminating null.
template <std::size_t size> void copy_into(wchar_t (&field)[size], const std::string& text) {
    std::wstring wide = widen(text);
    std::wcsncpy(field, wide.c_str(), size - 1);
    field[size - 1] = L'\0';
}

} // namespace

void notify_desktop(const std::string& application, const std::string& summary,
                    const std::string& body) {
    HWND window = notice_window();
    if (!window)
        return;
    NOTIFYICONDATAW icon = notice_icon(window);
    icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_INFO;
    icon.uCallbackMessage = notice_message;
    icon.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(application_icon_resource));
    if (!icon.hIcon)
        icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    copy_into(icon.szTip, application);
    copy_into(icon.szInfoTitle, summary);
    copy_into(icon.szInfo, body);
    icon.dwInfoFlags = NIIF_INFO;
    // A notice while another shows takes its place on the same icon.
    if (!Shell_NotifyIconW(NIM_MODIFY, &icon) && Shell_NotifyIconW(NIM_ADD, &icon)) {
        icon.uVersion = NOTIFYICON_VERSION_4;
        Shell_NotifyIconW(NIM_SETVERSION, &icon);
    }
}

} // namespace hull
