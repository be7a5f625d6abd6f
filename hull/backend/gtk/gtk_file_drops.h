#pragma once

#include "hull/platform_events.h"

#include <webkit2/webkit2.h>

#include <string>

namespace hull {

// Files dragged onto the web view from outside are reported to `events` under the window's
// label (enter, over, drop, leave, with the paths and the position in physical pixels), and the
// engine hands them to the page as well (its drop events, a file input under the pointer). A
// dropped file the page leaves alone never replaces the page. Drags that start inside the page
// stay the page's own.
void report_file_drops(WebKitWebView* view, std::string window, PlatformEvents& events);

} // namespace hull
