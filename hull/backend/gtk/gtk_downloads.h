#pragma once

#include "hull/platform_events.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace hull {

// Tells how a download goes, with the web view that started it (none when no page did).
using DownloadReport = std::function<void(WebKitWebView* view, const DownloadProgress& state)>;

// Saves every download of `context` into the user's download folder under a name that no file
// holds yet, through a partial file that becomes the download only when it is complete. A
// download that fails, is cancelled or is cut short by the end of the program leaves nothing
// behind. `application` names the program in the desktop notice shown on completion.
void save_downloads(WebKitWebContext* context, std::string application, DownloadReport report);

} // namespace hull
