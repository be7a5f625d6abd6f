// What a window is now, and the changes of state that are not a setting.
#include "win32_window_state.h"

#include "hull/windows_text.h"

#include "win32_desktop.h"

#include <string>

namespace hull::win32_window {
namespace {

// The whole monitor rectangle, taskbar included, is returned; full screen both sets and detects
// this rectangle.
RECT monitor_of(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcMonitor;
}

} // namespace

platform::Rect client_rect(HWND window) {
    RECT client;
    // A client rectangle always starts at 0,0, so right and bottom are the size; the screen
    // position comes from mapping the origin.
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return {{origin.x, origin.y}, {client.right, client.bottom}};
}

platform::Position outer_position(HWND window) {
    RECT outer;
    GetWindowRect(window, &outer);
    return win32_desktop::rect_of(outer).position;
}

platform::WindowState read_window_state(HWND window, const WindowSettings& settings) {
    auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    auto extended = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    platform::WindowState state;
    int length = GetWindowTextLengthW(window);
    // The buffer gets one extra element for the terminating NUL. It is then cut to the count
    // actually copied, which can be shorter if the title changed in between.
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
    state.title = narrow(title);
    // The theme is the window's fixed theme when it has one, and otherwise whatever the desktop
    // uses now.
    state.theme = settings.theme.value_or(win32_desktop::theme());
    state.theme_fixed = settings.theme.has_value();
    state.scale_factor = win32_desktop::scale_of(window);
    state.inner = client_rect(window);
    RECT outer;
    GetWindowRect(window, &outer);
    state.outer = win32_desktop::rect_of(outer);
    state.minimized = IsIconic(window);
    state.maximized = IsZoomed(window);
    state.focused = GetForegroundWindow() == window;
    state.decorated = style & WS_CAPTION;
    state.resizable = style & WS_THICKFRAME;
    state.maximizable = style & WS_MAXIMIZEBOX;
    state.minimizable = style & WS_MINIMIZEBOX;
    state.closable =
        !(GetMenuState(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    state.visible = IsWindowVisible(window);
    state.enabled = IsWindowEnabled(window);
    state.always_on_top = extended & WS_EX_TOPMOST;
    // Full screen: no caption, covering its whole monitor.
    state.fullscreen =
        !(style & WS_CAPTION) && state.outer == win32_desktop::rect_of(monitor_of(window));
    return state;
}

bool may_maximize(HWND window) {
    auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    // A window needs both the sizing border and the maximise box.
    return (style & WS_THICKFRAME) && (style & WS_MAXIMIZEBOX);
}

void toggle_maximize(HWND window) {
    ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
}

void bring_forward(HWND window) {
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window);
}

void toggle_fullscreen(HWND window, std::optional<std::pair<LONG_PTR, RECT>>& before) {
    // std::exchange clears the saved state, so the next call enters full screen again.
    if (auto saved = std::exchange(before, std::nullopt)) {
        SetWindowLongPtrW(window, GWL_STYLE, saved->first);
        const RECT& place = saved->second;
        // SWP_FRAMECHANGED makes the system recompute the non-client frame for the restored style.
        // Without it the old frame would be kept.
        SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_FRAMECHANGED);
        return;
    }
    RECT place;
    GetWindowRect(window, &place);
    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    before = {style, place};
    RECT area = monitor_of(window);
    // Only the caption and sizing border are removed. The full original style is saved above so
    // that every other bit comes back exactly.
    SetWindowLongPtrW(window, GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_FRAMECHANGED);
}

} // namespace hull::win32_window
