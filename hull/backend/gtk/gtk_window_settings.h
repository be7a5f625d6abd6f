#pragma once

#include "hull/app_context.h"
#include "hull/window_settings.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace hull {

// A GTK window holding `view`, shaped by every setting that has a meaning on Linux.
GtkWidget* build_window(const WindowSettings& settings, WebKitWebView* view, GtkWindow* parent);

void set_default_window_icon(const RgbaImage& icon);

} // namespace hull
