#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace hull {

// When a page of the window cannot be loaded, the window shows a page of our own in its place:
// what failed, in plain words, and a Retry button. It asks the failed address again, at once and
// then with growing pauses, for as long as it is shown, and gives its place in the history to the
// page as soon as the address answers.
//
// Our page comes from a scheme of its own, not from the failed address (whose origin it would
// otherwise take on, bridge rights included): the bridge sees a page of another origin and
// refuses every call from it. Its texts are ours and the engine's, escaped; nothing of the failed
// server's reaches it. Other sites cannot open it, and it is served only for addresses that
// failed in that web view.

// Serves our page to the web views of `context`.
void serve_offline_page(WebKitWebContext* context);

// Shows our page in `view` whenever a load fails; `product` names the program on it.
void replace_failed_loads(WebKitWebView* view, std::string product);

// Shows `html`, a page of ours, in `view` in place of the page at `address`, from our scheme.
// `view` must be one that `replace_failed_loads` was given.
void show_our_page(WebKitWebView* view, const std::string& address, std::string html);

} // namespace hull
