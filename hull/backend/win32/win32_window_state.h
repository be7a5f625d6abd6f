#pragma once

#include "hull/platform/types.h"
#include "hull/window_settings.h"

#include <windows.h>

#include <optional>
#include <utility>

namespace hull::win32_window {

// The client area in screen coordinates, physical pixels.
platform::Rect client_rect(HWND window);
// The window's frame's top left corner, physical pixels.
platform::Position outer_position(HWND window);

// A window as it is now; its theme is the settings' own or the desktop's.
platform::WindowState read_window_state(HWND window, const WindowSettings& settings);

// Whether the user may maximise the window: it has a sizing frame and a maximise box.
bool may_maximize(HWND window);
// Maximises the window, or restores it when it is maximised.
void toggle_maximize(HWND window);
// Shows the window, restored when minimised, in the foreground.
void bring_forward(HWND window);

// Full screen: no frame, covering the window's monitor, keeping its style and place in
// `before`; again, back as it was.
void toggle_fullscreen(HWND window, std::optional<std::pair<LONG_PTR, RECT>>& before);

} // namespace hull::win32_window
