#pragma once

#include "hull/platform/types.h"

#include <windows.h>

#include <optional>
#include <vector>

// What Windows tells about the screens, the pointer and the colour preference, in physical
// pixels.
namespace hull::win32_desktop {

std::vector<platform::Monitor> monitors();
std::optional<std::size_t> primary_monitor();
platform::Position cursor_position();
Theme theme();

platform::Rect rect_of(const RECT& rect);
double scale_of(HWND window);

} // namespace hull::win32_desktop
