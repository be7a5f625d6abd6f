#pragma once

#include "hull/platform/window_change.h"
#include "hull/result.h"
#include "hull/window_settings.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace hull {

// Applies a page's change to a live window. `settings` are the window's own, kept in step with
// what changed, as they answer what GTK cannot report (may it be maximised, its limits).
Status apply_window_change(GtkWindow* window, WebKitWebView* view, WindowSettings& settings,
                           const platform::WindowChange& change);

Status apply_webview_change(WebKitWebView* view, const platform::WebviewChange& change);

} // namespace hull
