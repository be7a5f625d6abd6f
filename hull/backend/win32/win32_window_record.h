#pragma once

#include "hull/platform/types.h"
#include "hull/site_answers.h"
#include "hull/window_settings.h"

#include "webview_host.h"
#include "win32_menus.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <utility>

namespace hull::win32_window {

// A window the backend made, as its procedure, its state changes and its menus use it. UI
// thread.
struct WindowRecord {
    HWND window = nullptr;
    // Its own, made from the configuration's or a popup's, and kept in step with the page's
    // changes.
    WindowSettings* settings = nullptr;
    std::unique_ptr<WindowSettings> own_settings;
    WebviewSetup page;                            // what its popups' web views get too
    std::unique_ptr<WebviewHost> host;
    std::shared_ptr<SiteAnswers> site_answers;                  // its popups' too
    std::unique_ptr<win32_menus::NativeMenu> menu;              // its menu bar
    std::optional<std::pair<LONG_PTR, RECT>> before_fullscreen; // style and place
    platform::Size size;                                        // last reported client size
    platform::Position position;                                // last reported window position
};

} // namespace hull::win32_window
