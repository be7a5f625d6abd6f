#pragma once

#include "hull/app_context.h"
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
// its styles, its inner size in logical pixels at the system's scale, its place or the centre
// of the primary monitor's work area, and a close box that works or not. `creator` is what the
// window procedure receives as the window's creation parameter.
Result<HWND> build_window(const WindowSettings& settings, const std::wstring& class_name,
                          HWND parent, void* creator);

// How the window is first shown: hidden, maximised, activated or not.
int show_command(const WindowSettings& settings);

// The settings' smallest and largest inner sizes, as outer sizes at the window's scale.
void limit_size(const WindowSettings& settings, MINMAXINFO* limits, HWND window);

} // namespace hull::win32_window
