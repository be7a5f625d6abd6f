#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace hull {

// The keys and mouse buttons a browser window answers, whatever page `view` shows (the front
// end, another site, or the page shown when loading failed): F5 and Ctrl+R reload (with Shift,
// bypassing the cache), Alt+Left and Alt+Right and the mouse's back and forward buttons go
// through the window's history; where the developer tools are on, F12 and Ctrl+Shift+I open
// and close the inspector.
void bind_navigation_keys(GtkWidget* window, WebKitWebView* view);

// Opens the inspector of `view`, or closes it when open; false when its developer tools are off.
bool toggle_inspector(WebKitWebView* view);

} // namespace hull
