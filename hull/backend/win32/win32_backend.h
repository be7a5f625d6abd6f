#pragma once

#include "hull/backend.h"

#include "desktop_notification.h"
#include "webview_loader.h"
#include "win32_downloads.h"
#include "win32_folders.h"

#include <memory>

namespace hull {

// The Windows engine over a given web view runtime: the loader's in the program, test doubles
// in the tests; its web views save their downloads in `downloads` and tell the user of each one
// complete through `notice`. The calling thread must be the first thread, in a single-threaded
// apartment; `events` outlives the backend.
std::unique_ptr<Backend>
make_win32_backend(const AppContext& context, BackendEvents& events, WebviewApi webview,
                   DownloadFolder downloads = win32_folders::download_folder,
                   DesktopNotice notice = notify_desktop);

} // namespace hull
