#pragma once

#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

namespace hull {

// Tells the page that started a download how it goes: the platform's download events, with the
// file's name, path and size.
using DownloadReport =
    std::function<void(WebKitWebView* view, std::string_view event, const nlohmann::json& payload)>;

// Saves every download of `context` into the user's download folder under a name that no file
// holds yet, through a partial file that becomes the download only when it is complete. A
// download that fails, is cancelled or is cut short by the end of the program leaves nothing
// behind. `application` names the program in the desktop notice shown on completion.
void save_downloads(WebKitWebContext* context, std::string application, DownloadReport report);

} // namespace hull
