/*
 * Turns a page's request for a new window into WindowSettings, then opens that window.
 * read_window_options reads each field from a nested `options` object, or from the arguments
 * themselves, checking in turn the label, address, title, sizes, position, theme and flags. It
 * stops at the first error. open_asked_window refuses once max_open_windows labels are open, and
 * otherwise hands the settings to the platform.
 */
#include "window_options.h"

#include "hull/args.h"
#include "hull/facility.h"
#include "hull/platform/windows.h"

#include "change_args.h"

#include <algorithm>
#include <cctype>

namespace hull {
namespace {

// The cast to unsigned char keeps std::isalnum defined for bytes above 127, such as those of UTF-8
// letters, which are then refused.
bool label_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '/' ||
           c == ':';
}

Result<std::string> read_label(const Payload& payload, args::Key key, Call& call) {
    HULL_TRY(label, args::string(payload, key, "a window label"));
    if (label->empty() || label->size() > 100 ||
        !std::all_of(label->begin(), label->end(), label_character))
        return args::invalid(key, "a window label is 1 to 100 letters, digits, `-`, `_`, `/` "
                                  "or `:`");
    // A well-formed label is still refused when it holds `-popup-` anywhere, as "main-popup-2"
    // does.
    if (label->find("-popup-") != std::string_view::npos)
        return args::invalid(key, "`-popup-` is kept for the labels of the windows pages open");
    // A label that already has a window state is taken, so a second window never shares it.
    if (call.platform.windows().window_state(*label))
        return args::invalid(key, "a window labelled `" + std::string(*label) + "` exists");
    return std::string(*label);
}

// A path among the application's pages, or an address on the web; no other scheme.
Result<std::string> read_url(const Payload& payload, args::Key key) {
    HULL_TRY(url, args::optional_string(payload, key, "an address"));
    // When no address is given, the window shows the application's index page.
    if (!*url)
        return std::string("index.html");
    const std::string& text = **url;
    auto colon = text.find(':');
    bool has_scheme = colon != std::string::npos && text.find('/') > colon;
    if (has_scheme && !text.starts_with("http://") && !text.starts_with("https://"))
        return args::invalid(key, "a window shows the application's pages or a web address, "
                                  "not `" +
                                      text.substr(0, colon + 1) + "`");
    // Tabs, line breaks and DEL are refused wherever they appear, including inside a web address.
    if (std::any_of(text.begin(), text.end(),
                    [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
        return args::invalid(key, "an address holds no control characters");
    return text;
}

// When a flag is absent or null, `out` keeps the default WindowSettings gave it. Any other value
// must be a boolean, or its error ends the read.
Status read_flag(const Payload& payload, std::string_view command, std::string_view key,
                 bool& out) {
    HULL_TRY(given, args::optional_value(payload, {command, key}));
    if (!*given || (*given)->is_null())
        return success();
    HULL_TRY(value, args::boolean(payload, {command, key}));
    out = *value;
    return success();
}

} // namespace

Result<WindowSettings> read_window_options(const Payload& given, std::string_view command,
                                           Call& call) {
    HULL_TRY(nested, args::optional_value(given, {command, "options"}));
    // Only an object under `options` replaces the arguments. An `options` that is a string or a
    // number is ignored, and the top-level members are read instead.
    Payload payload = *nested && (*nested)->is_object() ? Payload(**nested) : given;
    WindowSettings window;
    window.create = false;
    HULL_TRY(label, read_label(payload, {command, "label"}, call));
    window.label = std::move(*label);
    HULL_TRY(url, read_url(payload, {command, "url"}));
    window.url = std::move(*url);
    HULL_TRY(title, args::optional_string(payload, {command, "title"}, "a string"));
    window.title = title->value_or("");
    HULL_TRY(width, change_args::optional_side(payload, {command, "width"}));
    HULL_TRY(height, change_args::optional_side(payload, {command, "height"}));
    // An absent width or height keeps the size WindowSettings starts with.
    window.width = width->value_or(window.width);
    window.height = height->value_or(window.height);
    HULL_TRY(min_width, change_args::optional_side(payload, {command, "minWidth"}));
    HULL_TRY(min_height, change_args::optional_side(payload, {command, "minHeight"}));
    HULL_TRY(max_width, change_args::optional_side(payload, {command, "maxWidth"}));
    HULL_TRY(max_height, change_args::optional_side(payload, {command, "maxHeight"}));
    // The limits are stored as read, so an absent one stays unset rather than taking a default.
    window.min_width = *min_width;
    window.min_height = *min_height;
    window.max_width = *max_width;
    window.max_height = *max_height;
    // Only `x` decides whether a position is read at all. When `x` is absent or null, any `y` is
    // ignored.
    HULL_TRY(x, args::optional_value(payload, {command, "x"}));
    if (*x && !(*x)->is_null()) {
        HULL_TRY(position, change_args::position(payload, command));
        window.x = position->x;
        window.y = position->y;
    }
    HULL_TRY(theme, change_args::optional_theme(payload, {command, "theme"}));
    window.theme = *theme;
    // Each flag is written through a pointer into `window`, in this order. The first flag that is
    // not a boolean ends the read with its error.
    for (auto [key, flag] : {std::pair<std::string_view, bool*>{"center", &window.center},
                             {"resizable", &window.resizable},
                             {"maximizable", &window.maximizable},
                             {"minimizable", &window.minimizable},
                             {"closable", &window.closable},
                             {"decorations", &window.decorations},
                             {"alwaysOnTop", &window.always_on_top},
                             {"alwaysOnBottom", &window.always_on_bottom},
                             {"skipTaskbar", &window.skip_taskbar},
                             {"visible", &window.visible},
                             {"focus", &window.focus},
                             {"fullscreen", &window.fullscreen},
                             {"maximized", &window.maximized},
                             {"transparent", &window.transparent}})
        HULL_CHECK(read_flag(payload, command, key, *flag));
    return window;
}

Answer open_asked_window(const WindowSettings& settings, Call& call) {
    // Open windows are counted by their labels. With 64 open the request is refused, and with 63
    // one more may open.
    if (call.platform.windows().window_labels().size() >= max_open_windows)
        return Error{"the application has " + std::to_string(max_open_windows) +
                     " windows open: close one first"};
    HULL_CHECK(call.platform.open_window(settings));
    return nlohmann::json(nullptr);
}

} // namespace hull
