#pragma once

#include "hull/command.h"
#include "hull/window_settings.h"

#include <string_view>

namespace hull {

// A window the page asks for: its label and the settings a page may give, named as in the
// configuration (`url`, `title`, `width`, `height`, `x`, `y`, `center`, `resizable`, ...), read
// from `options` in the arguments, or from the arguments themselves when they have no `options`.
// The label is the page's: letters, digits, `-`, `_`, `/` and `:`, not a window's already, and
// never a popup's; the address is a path among the application's pages or a web address.
Result<WindowSettings> read_window_options(const Payload& payload, std::string_view command,
                                           Call& call);

// The most windows pages may keep open, popups included, so that no page makes the program
// hold a web process per call.
inline constexpr std::size_t max_open_windows = 64;

// Opens the window the page asked for, with its web view; answers null.
Answer open_asked_window(const WindowSettings& settings, Call& call);

} // namespace hull
