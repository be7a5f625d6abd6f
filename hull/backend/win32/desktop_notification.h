#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace hull {

// The icon a notice shows on belongs to a message-only window of this class, which hears by this
// message what becomes of the balloon.
inline constexpr const wchar_t* notice_window_class = L"HullDesktopNotice";
inline constexpr UINT notice_icon_id = 1;
inline constexpr UINT notice_message = WM_APP + 1;

// Shows a notice as a balloon of the program's icon in the notification area, the icon there only
// while a notice shows. Fire and forget: where the area cannot show it, nothing fails. UI thread.
void notify_desktop(const std::string& application, const std::string& summary,
                    const std::string& body);

// How a backend shows notices: `notify_desktop`, or a test's stand-in.
using DesktopNotice = std::function<void(const std::string& application, const std::string& summary,
                                         const std::string& body)>;

} // namespace hull
