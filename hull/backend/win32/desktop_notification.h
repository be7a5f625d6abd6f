#pragma once

#include <functional>
#include <string>

namespace hull {

// Shows a notice as a balloon of the program's icon in the notification area, the icon there only
// while a notice shows. Fire and forget: where the area cannot show it, nothing fails. UI thread.
void notify_desktop(const std::string& application, const std::string& summary,
                    const std::string& body);

// How a backend shows notices: `notify_desktop`, or a test's stand-in.
using DesktopNotice = std::function<void(const std::string& application, const std::string& summary,
                                         const std::string& body)>;

} // namespace hull
