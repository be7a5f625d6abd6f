#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace hull {

// Keeps the user's answers to the sites of `context`'s web views in `file` in the profile (in
// memory only without one, as for a private window), and hands the engine the notification
// answers when it starts.
void remember_site_prompts(WebKitWebContext* context, std::optional<std::string> file);

// When a page of `view` asks for a permission (location, notifications, camera, microphone,
// screen, device list, pointer lock, protected media, clipboard, cookies in another site), the
// answer kept for the page's origin decides; without one, a dialog over the window names the
// site and asks, and the answer is kept. Whatever the page's origin, it is asked the same way.
// A dismissed dialog denies without keeping an answer, as does a new page arriving meanwhile.
// Requests to install media plugins are denied: the program installs nothing.
void ask_site_prompts(WebKitWebView* view, std::string product);

} // namespace hull
