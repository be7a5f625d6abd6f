#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace hull {

// Gives `window` a `CloseGuard` (`hull/close_guard.h`): its close requests, its page's unload
// answer and "Leave page?" go through it. When `page_may_close`, the page may also close the
// window itself (`window.close()`).
void guard_close(GtkWidget* window, WebKitWebView* view, bool page_may_close);

} // namespace hull
