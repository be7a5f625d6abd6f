#pragma once

#include "hull/platform/tray.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace hull {

// Tray icons belong to a message-only window of this class, numbered from 1, which hears their
// clicks by this message (`NOTIFYICON_VERSION_4`: the event and the icon's number in `lparam`,
// the point in `wparam`).
inline constexpr const wchar_t* tray_window_class = L"HullTrayIcons";
inline constexpr UINT tray_message = WM_APP + 2;

// Tray icons in the notification area (`Shell_NotifyIconW`). Windows shows a tooltip but no
// title beside an icon, so the title is not shown. A left click (with `menu_on_left_click`) and
// a right click open the page's menu there. `quit` is the menu's Quit.
std::unique_ptr<platform::TrayIcons> notification_area_icons(std::function<void()> quit);

} // namespace hull
