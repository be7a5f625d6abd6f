/*
 * Reads the values a page gives to change a window or a web view, turning each bad value into the
 * argument decoder's error for its key. Every number passes through `bounded`, which refuses
 * non-finite values and values outside a range. The optional readers take an absent or null key as
 * none before any check, so only a value that is actually given is validated. Colours fill a
 * missing alpha with 255, and images are looked up among the calling web view's resources.
 */
#include "change_args.h"

#include "hull/args.h"
#include "hull/facility.h"
#include "hull/image.h"
#include "hull/resource_table.h"

#include <cmath>

namespace hull::change_args {
namespace {

// Upper limit on a width or height in logical pixels; the lower limit, given at each call, is 1.
constexpr double largest_side = 100000;
// Limit on either coordinate of a position, on both sides of zero.
constexpr double farthest_point = 1000000;

// Reads the number at `key` and checks it against an inclusive range. `isfinite` comes first
// because NaN fails both comparisons and would otherwise pass. The bounds in the error text are
// rounded with `lround`, so a range of -1000000 to 1000000 reads "expected a number from -1000000
// to 1000000".
Result<double> bounded(const Payload& payload, args::Key key, double low, double high) {
    HULL_TRY(value, args::number(payload, key, "a number"));
    if (!std::isfinite(*value) || *value < low || *value > high)
        return args::invalid(key, "expected a number from " + std::to_string(std::lround(low)) +
                                      " to " + std::to_string(std::lround(high)));
    return *value;
}

} // namespace

Result<platform::window_change::Size> size(const Payload& payload, std::string_view command) {
    HULL_TRY(width, bounded(payload, {command, "width"}, 1, largest_side));
    HULL_TRY(height, bounded(payload, {command, "height"}, 1, largest_side));
    return platform::window_change::Size{*width, *height};
}

// Only `width` decides whether a size was given: with `width` absent or null, `height` is ignored
// even if present. With `width` given, `size` reads both, so a missing `height` fails there.
Result<std::optional<platform::window_change::Size>> optional_size(const Payload& payload,
                                                                   std::string_view command) {
    HULL_TRY(width, args::optional_value(payload, {command, "width"}));
    if (!*width || (*width)->is_null())
        return std::optional<platform::window_change::Size>();
    HULL_TRY(read, size(payload, command));
    return std::optional(*read);
}

Result<std::optional<double>> optional_side(const Payload& payload, args::Key key) {
    HULL_TRY(given, args::optional_value(payload, key));
    if (!*given || (*given)->is_null())
        return std::optional<double>();
    HULL_TRY(side, bounded(payload, key, 1, largest_side));
    return std::optional(*side);
}

Result<platform::window_change::Position> position(const Payload& payload,
                                                   std::string_view command) {
    HULL_TRY(x, bounded(payload, {command, "x"}, -farthest_point, farthest_point));
    HULL_TRY(y, bounded(payload, {command, "y"}, -farthest_point, farthest_point));
    return platform::window_change::Position{*x, *y};
}

Result<std::optional<Color>> optional_color(const Payload& payload, std::string_view command) {
    args::Key key{command, "value"};
    HULL_TRY(value, args::optional_value(payload, key));
    if (!*value || (*value)->is_null())
        return std::optional<Color>();
    const nlohmann::json& list = **value;
    if (!list.is_array() || list.size() < 3 || list.size() > 4)
        return args::invalid(key, "expected null or [red, green, blue] or [red, green, blue, "
                                  "alpha], got " +
                                      args::describe(list));
    // Alpha defaults to opaque: [10, 20, 30] gives {10, 20, 30, 255}, while a fourth entry
    // overwrites the 255.
    std::uint8_t parts[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A fractional number such as 1.5 is not an integer and is refused, as is anything below 0
        // or above 255. The first bad entry ends the whole read.
        if (!list[i].is_number_integer() || list[i].get<std::int64_t>() < 0 ||
            list[i].get<std::int64_t>() > 255)
            return args::invalid(key,
                                 "expected integers from 0 to 255, got " + args::describe(list[i]));
        parts[i] = static_cast<std::uint8_t>(list[i].get<std::int64_t>());
    }
    return std::optional(Color{parts[0], parts[1], parts[2], parts[3]});
}

Result<std::optional<Theme>> optional_theme(const Payload& payload, args::Key key) {
    // Absent or null arrives here as none; any text other than the two names is refused with the
    // text quoted.
    HULL_TRY(value, args::optional_string(payload, key, "\"light\", \"dark\" or null"));
    if (!*value)
        return std::optional<Theme>();
    if (**value == "light")
        return std::optional(Theme::light);
    if (**value == "dark")
        return std::optional(Theme::dark);
    return args::invalid(key, "expected \"light\", \"dark\" or null, got `" + **value + "`");
}

Result<std::shared_ptr<const RgbaImage>> optional_image(const Payload& payload,
                                                        std::string_view command, Call& call) {
    HULL_TRY(id, args::optional_resource_id(payload, {command, "image"}));
    if (!*id)
        return std::shared_ptr<const RgbaImage>();
    HULL_TRY(image, call.platform.resources().get<Image>(call.page.webview, **id));
    // Aliasing constructor: the result points at the image's pixels but shares ownership of the
    // whole image resource, so the pixels stay alive as long as the result does.
    return std::shared_ptr<const RgbaImage>(*image, &(*image)->pixels);
}

} // namespace hull::change_args
