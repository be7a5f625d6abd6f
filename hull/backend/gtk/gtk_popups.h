#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace hull {

// Registers a popup's window with the backend like any other window, under a label of its own,
// and lets its page close it; false when the popup's opener has gone, and the window is then
// closed unseen.
using PopupRegistrar =
    std::function<bool(WebKitWebView* opener, GtkWidget* window, WebKitWebView* popup)>;

// Lets the pages of `view` open windows (`window.open`, and the context menu's "Open Link in New
// Window") on http and https addresses, and blank ones that the opener fills. Each popup is a
// child window of the opener's window that closes with it and shares the opener's web process,
// so that it can reach `window.opener`. Other addresses open nothing.
void allow_popups(WebKitWebView* view, std::string product, PopupRegistrar registrar);

} // namespace hull
