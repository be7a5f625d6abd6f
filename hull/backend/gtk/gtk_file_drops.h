#pragma once

#include "hull/platform_events.h"

#include <webkit2/webkit2.h>

#include <string>

namespace hull {

// Files dragged onto the web view from outside are reported to `events` under the window's
// label (enter, over, drop, leave, with the paths and the position in physical pixels) instead
// of being handed to the page, so that a dropped file never navigates the web view away. Drags
// that start inside the page stay the page's own.
void report_file_drops(WebKitWebView* view, std::string window, PlatformEvents& events);

} // namespace hull
