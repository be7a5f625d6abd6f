#include "desktop_notification.h"

#include "notification_area.h"

namespace hull {
namespace {

using notification_area::copy_into;

// The balloon has been seen, clicked or dismissed: its icon goes with it.
LRESULT CALLBACK notice_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == notice_message) {
        switch (LOWORD(lparam)) {
        case NIN_BALLOONTIMEOUT:
        case NIN_BALLOONUSERCLICK:
        case NIN_BALLOONHIDE: {
            NOTIFYICONDATAW icon = notification_area::icon_of(window, notice_icon_id);
            Shell_NotifyIconW(NIM_DELETE, &icon);
            return 0;
        }
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Made at the first notice.
HWND notice_window() {
    static const HWND window =
        notification_area::message_window(notice_window_class, notice_window_procedure);
    return window;
}

} // namespace

void notify_desktop(const std::string& application, const std::string& summary,
                    const std::string& body) {
    HWND window = notice_window();
    if (!window)
        return;
    NOTIFYICONDATAW icon = notification_area::icon_of(window, notice_icon_id);
    icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_INFO;
    icon.uCallbackMessage = notice_message;
    icon.hIcon = notification_area::program_icon();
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
