#pragma once

#include "hull/app_context.h"
#include "hull/platform/types.h"
#include "hull/result.h"
#include "hull/window_settings.h"

#include <windows.h>

#include <optional>
#include <string>

namespace hull::win32_window {

// The icon windows show by default, from the application's image; none without one.
HICON icon_handle(const std::optional<RgbaImage>& icon);

// Registers the window class `name` once: `procedure`, the arrow cursor and `icon`.
void register_window_class(const std::wstring& name, WNDPROC procedure, HICON icon);

// A hidden window of class `class_name`, shaped by every setting that has a meaning on Windows:
// its styles (on top, off the taskbar, never activated when not focusable), its inner size in
// logical pixels at the system's scale, its place or the centre of the primary monitor's work
// area, kept inside the work area for `preventOverflow`, a close box that works or not, a frame
// in a fixed theme's colours, content kept out of captures, and its place at the bottom. `creator`
// is what the window procedure receives as the window's creation parameter.
Result<HWND> build_window(const WindowSettings& settings, const std::wstring& class_name,
                          HWND parent, void* creator);

// A popup's settings: a window of its own under `label`, owned by its opener's window, sized
// as its page asked, titled `title` until its page names it, and with the opener's web view
// settings, so that its web view can take the opener's page.
WindowSettings popup_settings(const WindowSettings& opener, std::string label, std::string title,
                              std::optional<platform::Size> size);

// The window's styles as its settings give them: its frame, sizing border and boxes.
DWORD window_style(const WindowSettings& settings);
// Moves the window to the middle of its monitor's work area.
void center_window(HWND window);
// The frame's colours in `theme`.
void paint_frame(HWND window, Theme theme);

// How the window is first shown: hidden, maximised, activated or not.
int show_command(const WindowSettings& settings);

// The settings' smallest and largest inner sizes, as outer sizes at the window's scale.
void limit_size(const WindowSettings& settings, MINMAXINFO* limits, HWND window);

} // namespace hull::win32_window
