// A window made from its settings, and the limits the settings keep it in.
#include "win32_window_settings.h"

#include "hull/windows_text.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace hull::win32_window {
namespace {

// Keeps the window inside its monitor's work area, less the margin `preventOverflow` gives: it
// shrinks to fit, then moves in.
void prevent_overflow(HWND window, const PreventOverflow& setting) {
    // The setting is either a margin to keep, or true for a margin of zero; false, or any other
    // alternative, returns here with the window left where it is.
    OverflowMargin margin;
    if (const auto* given = std::get_if<OverflowMargin>(&setting))
        margin = *given;
    else if (!std::get<bool>(setting))
        return;
    // The nearest monitor's work area excludes the taskbar; the margin is given in logical pixels
    // and scaled by the window's DPI.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcWork;
    double scale = GetDpiForWindow(window) / 96.0;
    // The whole margin comes off the width once, and the left edge is clamped to area.left, so the
    // margin falls on the right and bottom. For example, a 1920-wide area with margin 100 at 144
    // DPI gives free_width 1920 - 150 = 1770. An 800-wide window at x=1500 keeps width 800 and
    // moves to x=970. A 2000-wide window shrinks to 1770 at x=0. A margin wider than the area
    // still leaves one pixel.
    LONG free_width =
        std::max<LONG>(1, area.right - area.left - static_cast<LONG>(margin.width * scale));
    LONG free_height =
        std::max<LONG>(1, area.bottom - area.top - static_cast<LONG>(margin.height * scale));
    RECT bounds;
    GetWindowRect(window, &bounds);
    LONG width = std::min(bounds.right - bounds.left, free_width);
    LONG height = std::min(bounds.bottom - bounds.top, free_height);
    LONG x = std::clamp(bounds.left, area.left, area.left + free_width - width);
    LONG y = std::clamp(bounds.top, area.top, area.top + free_height - height);
    SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// The window is centred by its outer rectangle (frame included) in the primary monitor's work
// area, with its size kept. Halves round toward zero, so an odd leftover pixel goes to the right
// or bottom.
void center_window(HWND window) {
    RECT bounds;
    GetWindowRect(window, &bounds);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The frame's own colours follow a fixed theme (Windows 10 20H1 and later; older systems keep
// the desktop's).
void paint_frame(HWND window, Theme theme) {
    // The call's result is not checked, so a system that rejects the attribute leaves the frame as
    // it was.
    constexpr DWORD immersive_dark_mode = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE
    BOOL dark = theme == Theme::dark;
    DwmSetWindowAttribute(window, immersive_dark_mode, &dark, sizeof dark);
}

// WS_OVERLAPPEDWINDOW brings a caption, system menu, sizing border and both boxes. Without
// decorations only a popup with a sizing border remains, so the box flags change nothing there. A
// window that is both undecorated and not resizable ends up as a bare WS_POPUP.
DWORD window_style(const WindowSettings& settings) {
    DWORD style = WS_OVERLAPPEDWINDOW;
    if (!settings.decorations)
        style = WS_POPUP | WS_THICKFRAME;
    if (!settings.resizable)
        style &= ~WS_THICKFRAME;
    if (!settings.maximizable)
        style &= ~WS_MAXIMIZEBOX;
    if (!settings.minimizable)
        style &= ~WS_MINIMIZEBOX;
    return style;
}

// A window made without an icon image gets no icon handle.
HICON icon_handle(const std::optional<RgbaImage>& icon) {
    if (!icon)
        return nullptr;
    // CreateIcon wants blue-green-red-alpha rows; the image holds red-green-blue-alpha.
    std::vector<std::uint8_t> bgra = icon->pixels;
    // The red and blue bytes of each 4-byte pixel are swapped in a copy. A trailing partial pixel
    // is left untouched.
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4)
        std::swap(bgra[i], bgra[i + 2]);
    // The AND mask has one bit per pixel, with rows padded to 16 bits: (width + 15) / 16 * 2 bytes
    // per row, so a width of 20 gives 4 bytes. All zeros leave the alpha of the 32-bit colour
    // image to decide transparency.
    std::vector<std::uint8_t> mask(
        static_cast<std::size_t>((icon->width + 15) / 16 * 2) * icon->height, 0);
    return CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(icon->width),
                      static_cast<int>(icon->height), 1, 32, mask.data(), bgra.data());
}

void register_window_class(const std::wstring& name, WNDPROC procedure, HICON icon) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    // The class is registered only if it does not already exist. A later call with another
    // procedure or icon keeps the first registration.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &window_class))
        return;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // COLOR_WINDOW + 1 is the system-colour form Win32 accepts in place of a brush handle.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.hIcon = icon;
    window_class.hIconSm = icon;
    window_class.lpszClassName = name.c_str();
    RegisterClassExW(&window_class);
}

Result<HWND> build_window(const WindowSettings& settings, const std::wstring& class_name,
                          HWND parent, void* creator) {
    DWORD style = window_style(settings);
    DWORD extended = 0;
    if (settings.always_on_top)
        extended |= WS_EX_TOPMOST;
    if (settings.skip_taskbar)
        extended |= WS_EX_TOOLWINDOW;
    if (settings.no_redirection_bitmap)
        extended |= WS_EX_NOREDIRECTIONBITMAP;
    if (!settings.focusable)
        extended |= WS_EX_NOACTIVATE;

    // The inner size is in logical pixels; the frame is added at the monitor's scale.
    double scale = GetDpiForSystem() / 96.0;
    RECT frame{0, 0, static_cast<LONG>(settings.width * scale),
               static_cast<LONG>(settings.height * scale)};
    AdjustWindowRectEx(&frame, style, FALSE, extended);
    // The position is scaled like the size; an absent coordinate lets the system place the window.
    int x = settings.x ? static_cast<int>(*settings.x * scale) : CW_USEDEFAULT;
    int y = settings.y ? static_cast<int>(*settings.y * scale) : CW_USEDEFAULT;
    // WS_VISIBLE is never in the style, so the window stays hidden until show_command's value is
    // used on it.
    HWND window = CreateWindowExW(extended, class_name.c_str(), widen(settings.title).c_str(),
                                  style, x, y, frame.right - frame.left, frame.bottom - frame.top,
                                  parent, nullptr, GetModuleHandleW(nullptr), creator);
    if (!window)
        return Error{system_error_text(GetLastError())};
    // Only the system menu's close item is greyed. read_window_state reads this same flag back as
    // `closable`.
    if (!settings.closable)
        EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // Centring and overflow correction run after creation because they need the real outer size,
    // frame included. Overflow runs last so it can pull a centred window back inside the margin.
    if (settings.center)
        center_window(window);
    if (settings.prevent_overflow)
        prevent_overflow(window, *settings.prevent_overflow);
    if (settings.theme)
        paint_frame(window, *settings.theme);
    // Kept out of screenshots and recordings where the system can, else shown black in them.
    if (settings.content_protected && !SetWindowDisplayAffinity(window, WDA_EXCLUDEFROMCAPTURE))
        SetWindowDisplayAffinity(window, WDA_MONITOR);
    if (settings.always_on_bottom)
        SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
}

// Every field not copied here keeps WindowSettings' defaults; create is false and the parent is
// the opener's label.
WindowSettings popup_settings(const WindowSettings& opener, std::string label, std::string title,
                              std::optional<platform::Size> size) {
    WindowSettings popup;
    popup.label = std::move(label);
    popup.create = false;
    popup.parent = opener.label;
    popup.title = std::move(title);
    if (size) {
        // The page's integer size becomes the logical width and height; without a size the
        // defaults stand.
        popup.width = static_cast<double>(size->width);
        popup.height = static_cast<double>(size->height);
    }
    popup.user_agent = opener.user_agent;
    popup.drag_drop_enabled = opener.drag_drop_enabled;
    popup.incognito = opener.incognito;
    popup.data_directory = opener.data_directory;
    popup.additional_browser_args = opener.additional_browser_args;
    popup.proxy_url = opener.proxy_url;
    popup.zoom_hotkeys_enabled = opener.zoom_hotkeys_enabled;
    popup.use_https_scheme = opener.use_https_scheme;
    popup.devtools = opener.devtools;
    popup.background_color = opener.background_color;
    popup.javascript_disabled = opener.javascript_disabled;
    return popup;
}

int show_command(const WindowSettings& settings) {
    // The first matching case wins: hidden beats maximised, and maximised beats focus. For
    // example, a visible window with focus set but not focusable gets SW_SHOWNOACTIVATE.
    return !settings.visible                      ? SW_HIDE
           : settings.maximized                   ? SW_SHOWMAXIMIZED
           : settings.focus && settings.focusable ? SW_SHOWNORMAL
                                                  : SW_SHOWNOACTIVATE;
}

// The window's current styles are read here, not the settings, so the limits follow later style
// changes such as full screen.
void limit_size(const WindowSettings& settings, MINMAXINFO* limits, HWND window) {
    double scale = GetDpiForWindow(window) / 96.0;
    auto outer = [&](double width, double height) {
        RECT frame{0, 0, static_cast<LONG>(width * scale), static_cast<LONG>(height * scale)};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
        return POINT{frame.right - frame.left, frame.bottom - frame.top};
    };
    // A missing minimum side counts as 0, and a missing maximum side as 1e5 logical pixels. For
    // example, a min_width of 400 at 120 DPI becomes 500 pixels plus the frame, and the height's
    // minimum becomes the frame alone.
    if (settings.min_width || settings.min_height)
        limits->ptMinTrackSize =
            outer(settings.min_width.value_or(0), settings.min_height.value_or(0));
    if (settings.max_width || settings.max_height)
        limits->ptMaxTrackSize =
            outer(settings.max_width.value_or(1e5), settings.max_height.value_or(1e5));
}

} // namespace hull::win32_window
