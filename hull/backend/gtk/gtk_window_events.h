#pragma once

#include "hull/platform_events.h"

#include <gtk/gtk.h>

#include <string>

namespace hull {

// Reports a window's changes of size and position (each change once), focus, scale factor and
// close requests to `events` under the window's label. `events` outlives the window.
void follow_window_events(GtkWindow* window, std::string label, PlatformEvents& events);

} // namespace hull
