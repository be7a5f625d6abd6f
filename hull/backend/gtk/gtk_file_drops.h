#pragma once

#include "gtk_window_events.h"

#include <webkit2/webkit2.h>

namespace hull {

// Files dragged onto the web view from outside are reported (enter, over, drop, leave, with the
// paths and the position in physical pixels) instead of being handed to the page, so that a
// dropped file never navigates the web view away. Drags that start inside the page stay the
// page's own.
void report_file_drops(WebKitWebView* view, WindowEventSink sink);

} // namespace hull
