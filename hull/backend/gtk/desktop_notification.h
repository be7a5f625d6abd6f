#pragma once

#include <string>

namespace hull {

// Shows a notice through the desktop's notification service on the session bus. Fire and
// forget: without a service nothing is shown and nothing fails.
void notify_desktop(const std::string& application, const std::string& summary,
                    const std::string& body);

} // namespace hull
