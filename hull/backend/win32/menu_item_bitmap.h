#pragma once

#include "hull/app_context.h"

#include <windows.h>

namespace hull::win32_menus {

// A menu item's picture from its image: `size` pixels square, 32 bits with premultiplied
// alpha as menus draw them; null for an image without pixels. The caller owns it.
HBITMAP menu_item_bitmap(const RgbaImage& image, int size);

} // namespace hull::win32_menus
