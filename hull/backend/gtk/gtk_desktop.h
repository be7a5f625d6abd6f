#pragma once

#include "hull/platform/types.h"

#include <gtk/gtk.h>

#include <optional>
#include <vector>

// What GTK tells about the screens, the pointer and the desktop's colour preference, in
// physical pixels.
namespace hull::gtk_desktop {

std::vector<platform::Monitor> monitors();
std::optional<std::size_t> primary_monitor();
platform::Position cursor_position();
Theme theme();

} // namespace hull::gtk_desktop
