#pragma once

#include "hull/app_context.h"
#include "hull/window_settings.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace hull {

// A GTK window holding `view`, shaped by every setting that has a meaning on Linux.
GtkWidget* build_window(const WindowSettings& settings, WebKitWebView* view, GtkWindow* parent);

void set_default_window_icon(const RgbaImage& icon);

// The smallest and largest client area, as the settings give them now.
void apply_size_limits(GtkWindow* window, const WindowSettings& settings);
// What the window manager offers for the window (moving, resizing, minimising, maximising,
// closing), as the settings allow; nothing before the window is realised.
void apply_window_functions(GtkWindow* window, const WindowSettings& settings);
GdkRGBA to_gdk(const Color& color);

} // namespace hull
