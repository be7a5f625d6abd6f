#pragma once

#include "hull/args.h"
#include "hull/command.h"
#include "hull/platform/window_change.h"

#include <optional>
#include <string_view>

// Readers of the values a page gives when it changes a window or a web view, each with the
// argument decoder's texts.
namespace hull::change_args {

// A size in logical pixels from `width` and `height`: each positive and at most 100 000.
Result<platform::window_change::Size> size(const Payload& payload, std::string_view command);
// The same, or none when `width` is absent or null.
Result<std::optional<platform::window_change::Size>> optional_size(const Payload& payload,
                                                                   std::string_view command);
// One side of a size, as `size` reads it, or none when absent or null.
Result<std::optional<double>> optional_side(const Payload& payload, args::Key key);
// A point in logical pixels from `x` and `y`: each within ±1 000 000.
Result<platform::window_change::Position> position(const Payload& payload,
                                                   std::string_view command);
// `value`: null, or [red, green, blue] or [red, green, blue, alpha] of integers 0 to 255.
Result<std::optional<Color>> optional_color(const Payload& payload, std::string_view command);
// Null, "light" or "dark".
Result<std::optional<Theme>> optional_theme(const Payload& payload, args::Key key);
// `image`: null, or an image resource of the calling web view.
Result<std::shared_ptr<const RgbaImage>> optional_image(const Payload& payload,
                                                        std::string_view command, Call& call);

} // namespace hull::change_args
