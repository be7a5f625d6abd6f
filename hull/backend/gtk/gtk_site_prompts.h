#pragma once

#include "hull/site_prompts.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace hull {

// Keeps the user's answers to the sites of `context`'s web views in `file` in the profile (in
// memory only without one, as for a private window), beside the configuration's `grants`, and
// hands the engine the notification answers when it starts.
void remember_site_prompts(WebKitWebContext* context, std::optional<std::string> file,
                           SiteGrants grants);

// The permission requests of `view`'s pages go to a `SitePrompts` of its own, asked by the
// origin of the page the view shows, in dialogs over its window; what the page learns from the
// Permissions API follows the same answers. Requests to install media plugins are denied: the
// program installs nothing.
void ask_site_prompts(WebKitWebView* view, std::string product);

} // namespace hull
