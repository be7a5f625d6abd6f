#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace hull {

// Closes `window` as users expect of a desktop window, without letting any page hold it up.
// A close request first lets the page's unload handlers run: a page the user has worked in may
// ask "Leave page?", and the user decides. A page that does not answer within a moment (busy, or
// hostile) is closed all the same, and a second close request closes at once. When
// `page_may_close`, the page may also close the window itself (`window.close()`).
void guard_close(GtkWidget* window, WebKitWebView* view, bool page_may_close);

} // namespace hull
