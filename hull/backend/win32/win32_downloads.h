#pragma once

#include "hull/platform_events.h"
#include "hull/result.h"

#include "com_ref.h"
#include "subscriptions.h"
#include "webview2_sdk.h"

#include <filesystem>
#include <functional>

namespace hull {

// The folder downloads are saved in, asked at each download.
using DownloadFolder = std::function<Result<std::filesystem::path>()>;

// Where a web view's downloads go, and who hears how each goes.
struct DownloadSaving {
    DownloadFolder folder;
    std::function<void(const DownloadProgress& state)> report;
    // Tells the user that a download is complete, by its file's name.
    std::function<void(const std::string& name)> completed = {};
};

// Saves every download of `webview` in the folder under a name that no file holds yet, through
// a partial file that becomes the download only when it is complete; the runtime shows nothing
// of its own. A download that fails or is cancelled leaves nothing behind, and so does one still
// running when `subscriptions` end: it is cancelled, and nobody hears of it any more.
HRESULT save_downloads(const ComRef<ICoreWebView2_4>& webview, Subscriptions& subscriptions,
                       DownloadSaving saving);

} // namespace hull
