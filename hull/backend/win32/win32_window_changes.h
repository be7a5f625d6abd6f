#pragma once

#include "hull/platform/window_change.h"
#include "hull/result.h"

#include "win32_window_record.h"

namespace hull::win32_window {

// Applies a page's change to a live window, keeping its record's settings in step, as they
// answer what the window's messages ask (its limits, whether it closes, stays at the bottom).
Status apply_window_change(WindowRecord& record, const platform::WindowChange& change);

// A change to the window's web view; an error while the web view is still being made.
Status apply_webview_change(WindowRecord& record, const platform::WebviewChange& change);

} // namespace hull::win32_window
