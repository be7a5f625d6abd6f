#pragma once

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string_view>

namespace hull {

using WindowEventSink = std::function<void(std::string_view event, const nlohmann::json& payload)>;

// Reports a window's changes of size and position (each change once), focus, scale factor and
// close requests, under the platform's event names. The sink lives as long as the window.
void follow_window_events(GtkWindow* window, WindowEventSink sink);

} // namespace hull
