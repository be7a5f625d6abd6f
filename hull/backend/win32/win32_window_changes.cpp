/*
 * Applies a page's requested changes to a live Win32 window. `apply_window_change` visits the
 * change variant with a local `Apply`, whose overloads call the system and also update the
 * record's WindowSettings, which the window's message handling reads later. On/off switches go
 * through `set_switch`. Style flags go through `restyle` and `set_extended`, taskbar progress and
 * overlays through `with_taskbar`, and drags through `press_frame`. Logical sizes and positions
 * are scaled by the window's own DPI. Each path returns a Status, which is an Error when the
 * system refuses or the change is not supported here.
 */
#include "win32_window_changes.h"

#include "hull/windows_text.h"

#include "hresult_text.h"
#include "win32_desktop.h"
#include "win32_window_settings.h"
#include "win32_window_state.h"

#include <dwmapi.h>
#include <shobjidl.h>

#include <cmath>

namespace hull::win32_window {
namespace {

namespace change = platform::window_change;
using Which = change::Switch::Which;

// 96 DPI is scale 1, so a window at 144 DPI gives 1.5.
double scale_of(HWND window) {
    return GetDpiForWindow(window) / 96.0;
}

// Rounds to the nearest pixel: 101 logical at scale 1.25 is 126.25, which gives 126.
int physical(double logical, HWND window) {
    return static_cast<int>(std::lround(logical * scale_of(window)));
}

DWORD style_of(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}
DWORD extended_of(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
}

// Changed frame styles take effect only after SWP_FRAMECHANGED; without it the old frame stays
// drawn.
void refresh_frame(HWND window) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The frame and boxes as the settings give them now, keeping what the window is (shown,
// minimised, maximised).
void restyle(HWND window, const WindowSettings& settings) {
    // `window_style` builds the style from the settings alone, so these state bits are carried
    // over. Without them, restyling would hide, restore or re-enable the window.
    DWORD kept = style_of(window) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED);
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(window_style(settings) | kept));
    refresh_frame(window);
}

void set_extended(HWND window, DWORD flags, bool on) {
    DWORD extended = extended_of(window);
    SetWindowLongW(window, GWL_EXSTYLE,
                   static_cast<LONG>(on ? extended | flags : extended & ~flags));
    refresh_frame(window);
}

// The taskbar's button of the window, where its progress and overlay show.
template <class Use> Status with_taskbar(Use use) {
    // A fresh taskbar list is made for every call and released before returning. HrInit must
    // succeed before `use` runs, and the first failing HRESULT becomes the error. CoCreateInstance
    // fails when COM is not initialised on this thread.
    ITaskbarList3* list = nullptr;
    HRESULT made = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_ITaskbarList3, reinterpret_cast<void**>(&list));
    if (FAILED(made))
        return Error{"the taskbar is not available: " + hresult_text(made)};
    HRESULT result = list->HrInit();
    if (SUCCEEDED(result))
        result = use(*list);
    list->Release();
    if (FAILED(result))
        return Error{"the taskbar refused: " + hresult_text(result)};
    return success();
}

// `normal`, and any value outside the enum, become TBPF_NORMAL.
TBPFLAG progress_flag(change::ProgressBar::State state) {
    switch (state) {
    case change::ProgressBar::State::none:
        return TBPF_NOPROGRESS;
    case change::ProgressBar::State::indeterminate:
        return TBPF_INDETERMINATE;
    case change::ProgressBar::State::paused:
        return TBPF_PAUSED;
    case change::ProgressBar::State::error:
        return TBPF_ERROR;
    case change::ProgressBar::State::normal:
        break;
    }
    return TBPF_NORMAL;
}

// `south_east`, and any value outside the enum, become HTBOTTOMRIGHT.
LRESULT hit_test_of(change::StartResizeDragging::Edge edge) {
    using Edge = change::StartResizeDragging::Edge;
    switch (edge) {
    case Edge::north:
        return HTTOP;
    case Edge::south:
        return HTBOTTOM;
    case Edge::east:
        return HTRIGHT;
    case Edge::west:
        return HTLEFT;
    case Edge::north_east:
        return HTTOPRIGHT;
    case Edge::north_west:
        return HTTOPLEFT;
    case Edge::south_west:
        return HTBOTTOMLEFT;
    case Edge::south_east:
        break;
    }
    return HTBOTTOMRIGHT;
}

// As if the user pressed the first button on that part of the frame: the system then moves or
// sizes the window while the button is held.
Status press_frame(HWND window, LRESULT part) {
    // When the mouse buttons are swapped, the first button is the right one; the high bit 0x8000
    // means it is held now. Capture is released so that the posted non-client button-down starts
    // the system's own move or size loop at the pointer's screen point.
    if (!(GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000))
        return Error{"the first button was let go: the window moves or resizes while it is held"};
    POINT pointer;
    GetCursorPos(&pointer);
    ReleaseCapture();
    PostMessageW(window, WM_NCLBUTTONDOWN, static_cast<WPARAM>(part),
                 MAKELPARAM(pointer.x, pointer.y));
    return success();
}

// Most switches store the value in the settings and then act on the window. Minimized, maximized,
// fullscreen, enabled, ignore_cursor_events, cursor_visible and cursor_grab store nothing.
Status set_switch(WindowRecord& record, change::Switch asked) {
    HWND window = record.window;
    WindowSettings& settings = *record.settings;
    bool on = asked.on;
    switch (asked.which) {
    case Which::visible:
        settings.visible = on;
        ShowWindow(window, on ? SW_SHOW : SW_HIDE);
        break;
    case Which::minimized:
        ShowWindow(window, on ? SW_MINIMIZE : SW_RESTORE);
        break;
    case Which::maximized:
        ShowWindow(window, on ? SW_MAXIMIZE : SW_RESTORE);
        break;
    case Which::fullscreen:
        // `before_fullscreen` is set only while the window is fullscreen, so its presence is the
        // current state. The toggle therefore runs only when the request differs, and a repeated
        // request does nothing.
        if (on != record.before_fullscreen.has_value())
            toggle_fullscreen(window, record.before_fullscreen);
        break;
    case Which::resizable:
        settings.resizable = on;
        restyle(window, settings);
        break;
    case Which::maximizable:
        settings.maximizable = on;
        restyle(window, settings);
        break;
    case Which::minimizable:
        settings.minimizable = on;
        restyle(window, settings);
        break;
    case Which::decorations:
        settings.decorations = on;
        restyle(window, settings);
        break;
    case Which::closable:
        settings.closable = on;
        // Only the system menu's Close is greyed here; WM_CLOSE itself is turned away by the
        // window procedure, which reads `settings.closable`.
        EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE,
                       MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
        break;
    case Which::always_on_top:
        settings.always_on_top = on;
        SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    case Which::always_on_bottom:
        settings.always_on_bottom = on;
        // Turning it off only clears the setting: the window stays where it is, but
        // WM_WINDOWPOSCHANGING no longer pushes it back down.
        if (on)
            SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    case Which::skip_taskbar: {
        settings.skip_taskbar = on;
        // The taskbar sees the change when the window is shown again.
        bool shown = IsWindowVisible(window);
        if (shown)
            ShowWindow(window, SW_HIDE);
        // WS_EX_TOOLWINDOW keeps the window off the taskbar. SW_SHOWNA shows it again without
        // activating it.
        set_extended(window, WS_EX_TOOLWINDOW, on);
        if (shown)
            ShowWindow(window, SW_SHOWNA);
        break;
    }
    case Which::focusable:
        settings.focusable = on;
        // The flag is the inverse of the setting: a window that is not focusable gets
        // WS_EX_NOACTIVATE.
        set_extended(window, WS_EX_NOACTIVATE, !on);
        break;
    case Which::enabled:
        EnableWindow(window, on);
        break;
    case Which::content_protected:
        settings.content_protected = on;
        // When the system refuses to exclude the window from captures, WDA_MONITOR is tried
        // instead.
        if (!on)
            SetWindowDisplayAffinity(window, WDA_NONE);
        else if (!SetWindowDisplayAffinity(window, WDA_EXCLUDEFROMCAPTURE))
            SetWindowDisplayAffinity(window, WDA_MONITOR);
        break;
    case Which::shadow: {
        // A frameless window keeps the system's shadow through a one-pixel frame of glass.
        settings.shadow = on;
        // Margins of zero take the glass away again when the shadow is turned off.
        int edge = on ? 1 : 0;
        MARGINS margins{edge, edge, edge, edge};
        DwmExtendFrameIntoClientArea(window, &margins);
        break;
    }
    case Which::ignore_cursor_events:
        // Clicks pass through only a layered window, so both flags go on and off together. A
        // layered window needs its attributes set before it draws, here fully opaque (255).
        set_extended(window, WS_EX_TRANSPARENT | WS_EX_LAYERED, on);
        if (on)
            SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
        break;
    case Which::cursor_visible: {
        // The system counts the calls, and shows the cursor while the count is not negative.
        int count = ShowCursor(on);
        while (on ? count < 0 : count >= 0)
            count = ShowCursor(on);
        break;
    }
    case Which::cursor_grab: {
        if (!on) {
            ClipCursor(nullptr);
            break;
        }
        RECT area;
        // The clip is the window's screen rectangle at this moment; it does not follow later moves
        // or resizes.
        GetWindowRect(window, &area);
        ClipCursor(&area);
        break;
    }
    case Which::visible_on_all_workspaces:
        return Error{"a window on every virtual desktop is not supported on windows"};
    }
    return success();
}

// Windows 11's backdrop materials by the names the page gives.
Status set_effects(HWND window, const std::optional<WindowEffects>& effects) {
    constexpr DWORD backdrop_type = 38; // DWMWA_SYSTEMBACKDROP_TYPE
    // Each name overrides the one before, so ["mica", "acrylic"] ends with 3. An unknown name
    // returns before anything is applied. No effects, or an empty list, leave 1, which removes any
    // backdrop.
    int backdrop = 1;                   // none
    if (effects) {
        for (const std::string& name : effects->effects) {
            if (name == "mica")
                backdrop = 2;
            else if (name == "acrylic")
                backdrop = 3;
            else if (name == "tabbed")
                backdrop = 4;
            else
                return Error{"`" + name + "` is not a window effect here: mica, acrylic or tabbed"};
        }
    }
    // On a system without this attribute the call fails and its HRESULT is reported.
    HRESULT result = DwmSetWindowAttribute(window, backdrop_type, &backdrop, sizeof backdrop);
    if (FAILED(result))
        return Error{"the system has no such backdrop: " + hresult_text(result)};
    return success();
}

} // namespace

Status apply_window_change(WindowRecord& record, const platform::WindowChange& asked) {
    // `window` and `settings` are read from the record when Apply is built, so `record.settings`
    // must not be null.
    struct Apply {
        WindowRecord& record;
        HWND window = record.window;
        WindowSettings& settings = *record.settings;

        Status operator()(const change::Title& title) {
            settings.title = title.text;
            SetWindowTextW(window, widen(title.text).c_str());
            return success();
        }
        Status operator()(const change::Size& size) {
            // The size asked for is the client area's. It is scaled to pixels and then grown by
            // the frame of the current styles, so 800×600 logical at scale 1.5 gives a 1200×900
            // client plus borders.
            RECT frame{0, 0, physical(size.width, window), physical(size.height, window)};
            AdjustWindowRectEx(&frame, style_of(window), FALSE, extended_of(window));
            SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return success();
        }
        Status operator()(const change::SizeLimit& limit) {
            // Only the bound that was asked for changes; the other bound keeps its values.
            bool min = limit.bound == change::SizeLimit::Bound::min;
            (min ? settings.min_width : settings.max_width) = limit.width;
            (min ? settings.min_height : settings.max_height) = limit.height;
            // The system asks for the limits again as the window is placed anew.
            RECT place;
            GetWindowRect(window, &place);
            // Setting the same size again makes the system ask for the limits, so the current size
            // is clamped to the new ones at once.
            SetWindowPos(window, nullptr, 0, 0, place.right - place.left, place.bottom - place.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return success();
        }
        Status operator()(const change::Position& position) {
            // The logical x and y become the outer frame's screen position in pixels, at the
            // window's current scale.
            SetWindowPos(window, nullptr, physical(position.x, window),
                         physical(position.y, window), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return success();
        }
        Status operator()(const change::Center&) {
            center_window(window);
            return success();
        }
        Status operator()(const change::Switch& asked) { return set_switch(record, asked); }
        Status operator()(const change::Focus&) {
            // The window is raised first, and then the keyboard focus goes into the web view when
            // there is one.
            SetForegroundWindow(window);
            if (record.host)
                record.host->focus();
            return success();
        }
        // Later, from the loop: closing may destroy the window and the web view whose call
        // this is.
        Status operator()(const change::Close&) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            return success();
        }
        Status operator()(const change::Destroy&) {
            // Unlike Close, this happens at once, and it skips the closable check and the
            // close_requested event.
            DestroyWindow(window);
            return success();
        }
        Status operator()(const change::StartDragging&) { return press_frame(window, HTCAPTION); }
        Status operator()(const change::StartResizeDragging& asked) {
            return press_frame(window, hit_test_of(asked.edge));
        }
        Status operator()(const change::UserAttention& asked) {
            FLASHWINFO flash{};
            flash.cbSize = sizeof flash;
            flash.hwnd = window;
            // No kind stops the flashing. Critical flashes both the caption and the taskbar button
            // until the window comes to the foreground. Any other kind flashes only the button,
            // and informational flashes it once.
            flash.dwFlags = !asked.kind ? FLASHW_STOP
                            : *asked.kind == change::UserAttention::Kind::critical
                                ? FLASHW_ALL | FLASHW_TIMERNOFG
                                : FLASHW_TRAY;
            flash.uCount = asked.kind == change::UserAttention::Kind::informational ? 1 : 0;
            FlashWindowEx(&flash);
            return success();
        }
        Status operator()(const change::ThemeChange& asked) {
            settings.theme = asked.theme;
            // No theme means the desktop's theme, as it is read now.
            paint_frame(window, asked.theme.value_or(win32_desktop::theme()));
            return success();
        }
        Status operator()(const change::Background& asked) {
            settings.background_color = asked.color;
            if (record.host)
                return record.host->apply(platform::webview_change::Background{asked.color});
            return success();
        }
        Status operator()(const change::Icon& asked) {
            // No image goes back to the class's icon. Both sizes get the same handle, and
            // WM_SETICON returns the previous big icon, which is destroyed unless it is the
            // class's shared one.
            HICON icon = asked.image
                             ? icon_handle(*asked.image)
                             : reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
            auto old = reinterpret_cast<HICON>(
                SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon)));
            SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
            // The page's earlier icon was the window's own; the class's is shared.
            if (old && old != reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)))
                DestroyIcon(old);
            return success();
        }
        Status operator()(const change::CursorIcon&) {
            return Error{"the web view draws the cursor over the page on windows: set the page's "
                         "CSS cursor instead"};
        }
        Status operator()(const change::CursorPosition& asked) {
            // The point is relative to the client area: it is scaled and then turned into screen
            // pixels.
            POINT point{physical(asked.x, window), physical(asked.y, window)};
            ClientToScreen(window, &point);
            SetCursorPos(point.x, point.y);
            return success();
        }
        Status operator()(const change::FullscreenOnMonitor& asked) {
            auto monitors = win32_desktop::monitors();
            // `asked.monitor` is a zero-based index into the current list of monitors.
            if (asked.monitor >= monitors.size())
                return Error{"there is no monitor " + std::to_string(asked.monitor)};
            // Any current fullscreen is left first, so that the move applies to the normal window.
            // Its top-left is then put at the monitor's corner before fullscreen is entered again.
            if (record.before_fullscreen)
                toggle_fullscreen(window, record.before_fullscreen);
            const platform::Rect& area = monitors[asked.monitor].area;
            SetWindowPos(window, nullptr, static_cast<int>(area.position.x),
                         static_cast<int>(area.position.y), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            toggle_fullscreen(window, record.before_fullscreen);
            return success();
        }
        Status operator()(const change::ProgressBar& asked) {
            return with_taskbar([&](ITaskbarList3& list) {
                // The value is out of 100, so 40 shows 40%. It is set only when the state call
                // succeeds and a value was given.
                HRESULT result = list.SetProgressState(window, progress_flag(asked.state));
                if (SUCCEEDED(result) && asked.progress)
                    result = list.SetProgressValue(window, *asked.progress, 100);
                return result;
            });
        }
        Status operator()(const change::OverlayIcon& asked) {
            // No image clears the overlay. The handle made here is destroyed after the call,
            // whether the call succeeded or not.
            HICON icon = asked.image ? icon_handle(*asked.image) : nullptr;
            Status shown = with_taskbar(
                [&](ITaskbarList3& list) { return list.SetOverlayIcon(window, icon, L""); });
            if (icon)
                DestroyIcon(icon);
            return shown;
        }
        Status operator()(const change::Effects& asked) {
            return set_effects(window, asked.effects);
        }
    };
    return std::visit(Apply{record}, asked);
}

Status apply_webview_change(WindowRecord& record, const platform::WebviewChange& change) {
    // `host` stays null until the web view has been made.
    if (!record.host)
        return Error{"the web view `" + record.settings->label + "` is still being made"};
    return record.host->apply(change);
}

} // namespace hull::win32_window
