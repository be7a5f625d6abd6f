// The desktop notice in the notification area: its icon is there while a notice shows, one for
// any number of notices, and goes with the balloon.
#include "desktop_notification.h"

#include <shellapi.h>

#include <gtest/gtest.h>

namespace {

// Whether the notices' icon is in the notification area: only an icon that is there can change.
bool icon_shown(HWND window) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = hull::notice_icon_id;
    return Shell_NotifyIconW(NIM_MODIFY, &icon);
}

TEST(DesktopNotification, TheIconIsThereOnlyWhileANoticeShows) {
    for (UINT ending : {NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK, NIN_BALLOONHIDE}) {
        SCOPED_TRACE(ending);
        hull::notify_desktop("solvane", "Download complete", "report.txt");
        HWND window = FindWindowExW(HWND_MESSAGE, nullptr, hull::notice_window_class, nullptr);
        ASSERT_TRUE(window);
        EXPECT_TRUE(icon_shown(window));
        hull::notify_desktop("solvane", "Download complete", "report (1).txt");
        EXPECT_TRUE(icon_shown(window)) << "a notice while another shows keeps the icon";

        SendMessageW(window, hull::notice_message, hull::notice_icon_id,
                     MAKELPARAM(ending, hull::notice_icon_id));
        EXPECT_FALSE(icon_shown(window)) << "the icon goes with its balloon";
    }
}

} // namespace
