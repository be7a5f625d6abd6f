// A window's messages: the web view follows the window, and the window's facts become typed
// platform events.
#include "win32_window_events.h"

#include "win32_desktop.h"
#include "win32_window_settings.h"
#include "win32_window_state.h"

#include <string_view>

namespace hull::win32_window {
namespace {

// Size and position are reported once per change.
void follow_geometry(WindowRecord& record, PlatformEvents& events) {
    platform::Size size = client_rect(record.window).size;
    if (size != record.size) {
        record.size = size;
        events.window_resized(record.settings->label, size);
    }
    platform::Position position = outer_position(record.window);
    if (position != record.position) {
        record.position = position;
        events.window_moved(record.settings->label, position);
    }
}

} // namespace

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WindowOwner* owner = creator_of<WindowOwner>(window, message, lparam);
    WindowRecord* record = owner ? owner->find(window) : nullptr;
    WebviewHost* host = record ? record->host.get() : nullptr;
    switch (message) {
    case WM_SIZE:
        if (host) {
            // A minimised window's web view is hidden, so the runtime can rest it.
            host->set_visible(wparam != SIZE_MINIMIZED && IsWindowVisible(window));
            RECT client;
            GetClientRect(window, &client);
            host->resize(client);
        }
        if (record)
            follow_geometry(*record, owner->platform_events());
        return 0;
    case WM_SHOWWINDOW:
        if (host)
            host->set_visible(wparam != FALSE && !IsIconic(window));
        return DefWindowProcW(window, message, wparam, lparam);
    case WM_MOVE:
        if (host)
            host->window_moved();
        if (record)
            follow_geometry(*record, owner->platform_events());
        return 0;
    case WM_ACTIVATE:
        if (record)
            owner->platform_events().focus_changed(record->settings->label,
                                                   LOWORD(wparam) != WA_INACTIVE);
        // The default handling gives the activated window the keyboard focus.
        return DefWindowProcW(window, message, wparam, lparam);
    case WM_SETFOCUS:
        if (host)
            host->focus();
        return 0;
    case WM_DPICHANGED: {
        // The window takes the size the system suggests for the new scale; the web view
        // follows it through WM_SIZE.
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (record)
            owner->platform_events().scale_changed(record->settings->label, HIWORD(wparam) / 96.0,
                                                   client_rect(window).size);
        return 0;
    }
    case WM_SETTINGCHANGE:
        if (record && lparam &&
            std::wstring_view(reinterpret_cast<const wchar_t*>(lparam)) == L"ImmersiveColorSet")
            owner->platform_events().theme_changed(win32_desktop::theme());
        return DefWindowProcW(window, message, wparam, lparam);
    case WM_WINDOWPOSCHANGING:
        // A window that stays at the bottom goes back there whenever it would rise.
        if (record && record->settings->always_on_bottom) {
            auto* place = reinterpret_cast<WINDOWPOS*>(lparam);
            if (!(place->flags & SWP_NOZORDER))
                place->hwndInsertAfter = HWND_BOTTOM;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    case WM_GETMINMAXINFO:
        if (record)
            limit_size(*record->settings, reinterpret_cast<MINMAXINFO*>(lparam), window);
        return 0;
    case WM_CLOSE:
        if (record && !record->settings->closable)
            return 0;
        if (record)
            owner->platform_events().close_requested(record->settings->label);
        if (record && record->host)
            record->host->request_close(); // may have destroyed the window and its record
        else
            DestroyWindow(window);
        return 0;
    case WM_COMMAND:
        // From the menu bar (0) or an accelerator (1); a control's notification has lparam.
        if (record && record->menu && HIWORD(wparam) <= 1 && lparam == 0) {
            if (auto command = record->menu->command(LOWORD(wparam)))
                owner->menu_command(*record, *command);
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    case WM_DESTROY:
        // The window would destroy its menu; the record owns it.
        if (record && record->menu)
            SetMenu(window, nullptr);
        if (record)
            owner->destroyed(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace hull::win32_window
