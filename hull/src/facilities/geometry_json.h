/*
 * Turns platform sizes, positions and monitors into the JSON objects the page receives, and names
 * themes. The keys are camel case, such as `workArea` and `scaleFactor`.
 */
#pragma once

#include "hull/platform/types.h"

#include <nlohmann/json.hpp>

// How sizes, positions and monitors reach the page.
namespace hull {

inline nlohmann::json to_json(platform::Size size) {
    return {{"width", size.width}, {"height", size.height}};
}

inline nlohmann::json to_json(platform::Position position) {
    return {{"x", position.x}, {"y", position.y}};
}

inline nlohmann::json to_json(const platform::Monitor& monitor) {
    // A monitor carries both its full area and its work area, each as a nested position and size.
    return {{"name", monitor.name},
            {"position", to_json(monitor.area.position)},
            {"size", to_json(monitor.area.size)},
            {"workArea",
             {{"position", to_json(monitor.work_area.position)},
              {"size", to_json(monitor.work_area.size)}}},
            {"scaleFactor", monitor.scale_factor}};
}

inline const char* theme_name(Theme theme) {
    // Any theme other than dark is named light.
    return theme == Theme::dark ? "dark" : "light";
}

} // namespace hull
