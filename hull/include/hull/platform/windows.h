#pragma once

#include "hull/platform/types.h"
#include "hull/platform/window_change.h"
#include "hull/result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hull::platform {

// The application's windows and their web views. Owned by the UI thread: call only there.
class Windows {
  public:
    virtual ~Windows() = default;

    // Labels of the open windows, in creation order.
    virtual std::vector<std::string> window_labels() const = 0;
    // None when no open window has that label.
    virtual std::optional<WindowState> window_state(std::string_view label) const = 0;
    // Maximises or restores a window that is resizable and maximizable; otherwise nothing.
    virtual void toggle_maximize(std::string_view label) = 0;
    // Applies a page's change to a window; an error for an unknown label, or one the window
    // cannot take now.
    virtual Status change_window(std::string_view label, const WindowChange& change) = 0;
    // Shows the window, restored from the task bar, and asks the desktop to give it focus.
    virtual void bring_forward(std::string_view label) = 0;

    virtual std::vector<WebviewInfo> webviews() const = 0;
    // The web view's area inside its window; none for an unknown label.
    virtual std::optional<Rect> webview_bounds(std::string_view label) const = 0;
    // Opens or closes the engine's inspector when the web view allows developer tools.
    virtual Status toggle_devtools(std::string_view label) = 0;
    virtual Status change_webview(std::string_view label, const WebviewChange& change) = 0;

    // Ends the event loop, which then returns `code`.
    virtual void end_loop(int code) = 0;
};

} // namespace hull::platform
