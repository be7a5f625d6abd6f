#pragma once

#include "hull/window_settings.h"

#include <cstdint>
#include <string>

// What the platform's primitives report, in physical pixels.
namespace hull::platform {

struct Size {
    std::int64_t width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Position {
    std::int64_t x = 0, y = 0;
    bool operator==(const Position&) const = default;
};

struct Rect {
    Position position;
    Size size;
    bool contains(Position point) const {
        return point.x >= position.x && point.y >= position.y &&
               point.x < position.x + size.width && point.y < position.y + size.height;
    }
    bool operator==(const Rect&) const = default;
};

struct Monitor {
    std::string name;
    Rect area;
    Rect work_area;
    double scale_factor = 1;
};

// A live window as the system shows it now, not as it was created.
struct WindowState {
    std::string title;
    Theme theme = Theme::light;
    bool theme_fixed = false; // by the window's settings; otherwise the desktop's, followed
    double scale_factor = 1;
    Rect inner; // the client area
    Rect outer; // with the decorations the system draws, where it draws any
    bool fullscreen = false;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool decorated = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool visible = true;
    bool enabled = true;
    bool always_on_top = false;
};

struct WebviewInfo {
    std::string label;
    std::string window_label;
};

} // namespace hull::platform
