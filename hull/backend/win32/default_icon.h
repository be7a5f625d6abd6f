#pragma once

#include "hull/app_context.h"

#include <windows.h>

namespace hull {

inline constexpr int application_icon_resource = 32512;

// A system icon metric below 1 means 32.
int icon_size_or_default(int metric);

// Reads an icon group of `module` at exactly `width` × `height` into RGBA pixels, taking the
// alpha from the mask when the colour bitmap has none. Absent on any failure.
std::optional<RgbaImage> read_icon(HMODULE module, int resource, int width, int height);

} // namespace hull
