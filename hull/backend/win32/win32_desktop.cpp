/*
 * Reports the monitors, cursor position, per-window scale and light or dark app theme from Win32.
 * Each monitor query enumerates the displays anew, so two calls can disagree if displays change
 * between them.
 */
#include "win32_desktop.h"

#include "hull/windows_text.h"

#include <shellscalingapi.h>

namespace hull::win32_desktop {
namespace {

struct Found {
    std::vector<platform::Monitor> monitors;
    std::optional<std::size_t> primary;
};

BOOL CALLBACK collect(HMONITOR handle, HDC, LPRECT, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    // Returning TRUE keeps the enumeration going; a monitor whose information does not read is
    // skipped.
    if (!GetMonitorInfoW(handle, &info))
        return TRUE;
    UINT dpi_x = 96, dpi_y = 96;
    if (GetDpiForMonitor(handle, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y) != S_OK)
        dpi_x = 96;
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        found->primary = found->monitors.size();
    found->monitors.push_back(
        {narrow(info.szDevice), rect_of(info.rcMonitor), rect_of(info.rcWork), dpi_x / 96.0});
    return TRUE;
}

Found enumerate() {
    Found found;
    EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

platform::Rect rect_of(const RECT& rect) {
    // Edges become origin and size: left 100 and right 1380 give an x of 100 and a width of 1280.
    return {{rect.left, rect.top}, {rect.right - rect.left, rect.bottom - rect.top}};
}

double scale_of(HWND window) {
    UINT dpi = GetDpiForWindow(window);
    // A DPI of 0, as for a window that is not valid, falls back to 96, giving scale 1.0.
    return (dpi ? dpi : 96) / 96.0;
}

std::vector<platform::Monitor> monitors() {
    return enumerate().monitors;
}

std::optional<std::size_t> primary_monitor() {
    return enumerate().primary;
}

platform::Position cursor_position() {
    POINT point{};
    GetCursorPos(&point);
    return {point.x, point.y};
}

// The user's choice for applications under Settings > Personalisation > Colours.
Theme theme() {
    DWORD light = 1, size = sizeof light;
    RegGetValueW(HKEY_CURRENT_USER,
                 L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                 L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    // When the value cannot be read, light keeps its starting 1, so the theme is light.
    return light ? Theme::light : Theme::dark;
}

} // namespace hull::win32_desktop
