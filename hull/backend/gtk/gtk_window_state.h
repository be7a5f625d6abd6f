#pragma once

#include "hull/platform/types.h"
#include "hull/window_settings.h"

#include <gtk/gtk.h>

namespace hull {

// The client area: the window's content widget, in screen coordinates, physical pixels.
platform::Rect inner_rect(GtkWindow* window);
// The window with the frame the window manager draws around it, physical pixels.
platform::Rect outer_rect(GtkWindow* window);

// A window as it is now. GTK cannot say whether a window may be maximised or minimised, so
// those come from the settings the window was made with, which the backend keeps applied.
platform::WindowState read_window_state(GtkWindow* window, const WindowSettings& settings);

} // namespace hull
