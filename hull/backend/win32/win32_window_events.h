#pragma once

#include "hull/platform_events.h"

#include "win32_menus.h"
#include "win32_window_record.h"

#include <windows.h>

namespace hull::win32_window {

// What a window's messages need of the backend that made the window. UI thread.
class WindowOwner {
  public:
    // The record of a window the backend knows; none for one it does not (yet).
    virtual WindowRecord* find(HWND window) = 0;
    virtual PlatformEvents& platform_events() = 0;
    // An item of the window's menu bar was chosen.
    virtual void menu_command(WindowRecord& record, const win32_menus::MenuCommand& command) = 0;
    // The window has been destroyed.
    virtual void destroyed(HWND window) = 0;

  protected:
    ~WindowOwner() = default;
};

// The procedure of every window the backend makes, whose creation parameter is its
// `WindowOwner`: keeps the web view on the client area, visible and focused with the window,
// and reports the window's facts as typed platform events, each change of size or position
// once.
LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// What a window was made for (CreateWindowEx's last argument), which the window keeps from
// WM_NCCREATE on; none before that message.
template <class Creator> Creator* creator_of(HWND window, UINT message, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* creator =
            static_cast<Creator*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creator));
        return creator;
    }
    return reinterpret_cast<Creator*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace hull::win32_window
