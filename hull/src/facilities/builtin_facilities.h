#pragma once

#include "hull/facility.h"

#include <memory>
#include <string>
#include <vector>

namespace hull {

// The platform's own facilities in registration order: path, event, window, webview, app,
// resources, image, menu.
std::vector<std::unique_ptr<Facility>> builtin_facilities();

std::unique_ptr<Facility> app_facility();
std::unique_ptr<Facility> event_facility();
std::unique_ptr<Facility> path_facility();
std::unique_ptr<Facility> resources_facility();
std::unique_ptr<Facility> image_facility();
std::unique_ptr<Facility> menu_facility();
std::unique_ptr<Facility> window_facility();
std::unique_ptr<Facility> webview_facility();

// The channel facility, registered so that its fetch command reaches a facility, which serves
// no command: no native channel queues data in this program, so a fetch that the permission
// decision lets through is declined ("Command {} not found").
std::unique_ptr<Facility> channel_facility();

} // namespace hull
