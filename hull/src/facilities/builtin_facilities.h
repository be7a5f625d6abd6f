#pragma once

#include "hull/event_hub.h"
#include "hull/facility.h"
#include "hull/platform/tray.h"

#include <functional>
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

// How the tray facility tells every page of a click or a chosen menu item.
using TrayEmit = std::function<void(std::string_view event, const EventTarget& target,
                                    const nlohmann::json& payload)>;

// The tray facility, registered only for an application with a tray icon, on a system with a
// tray: `configured` shows `app_icon` from the start.
std::unique_ptr<Facility> tray_facility(platform::TrayIcons& icons, TrayIconSettings configured,
                                        std::shared_ptr<const RgbaImage> app_icon, TrayEmit emit);

// The channel facility, registered so that its fetch command reaches a facility, which serves
// no command: no native channel queues data in this program, so a fetch that the permission
// decision lets through is declined ("Command {} not found").
std::unique_ptr<Facility> channel_facility();

} // namespace hull
