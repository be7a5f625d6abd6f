#pragma once

#include <webkit2/webkit2.h>

namespace hull {

// Whenever a top-frame load of `view` has shown nothing for a few seconds, a small native notice
// over the web view says which server the window is waiting for, with a spinner, until the load
// shows its page or fails. It takes no input, and the page's own layout is left alone.
void show_slow_loads(WebKitWebView* view);

} // namespace hull
