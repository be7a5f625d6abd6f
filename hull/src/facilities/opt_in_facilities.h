#pragma once

#include "hull/facility.h"
#include "hull/platform/clipboard.h"
#include "hull/platform/dialogs.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hull {

class ChosenPaths;

// What the platform lends the facilities an application turns on, beyond `FacilityContext`.
struct OptInServices {
    platform::Dialogs& dialogs;
    platform::Clipboard& clipboard;
    std::function<void(std::function<void()>)> post; // runs a task on the UI thread
};

// The platform's facilities that an application turns on by naming them in its configuration's
// `facilities` section, in a fixed order; a name not there is not registered, so its commands
// end with "plugin {} not found" wherever the grants let them through.
std::vector<std::unique_ptr<Facility>>
opt_in_facilities(const std::map<std::string, nlohmann::json>& settings,
                  const OptInServices& services);

// Every name `opt_in_facilities` knows, in its order.
std::vector<std::string_view> opt_in_facility_names();

std::unique_ptr<Facility> clipboard_facility(const OptInServices& services);
std::unique_ptr<Facility> fs_facility(std::shared_ptr<const ChosenPaths> chosen);
std::unique_ptr<Facility> dialog_facility(const OptInServices& services,
                                          std::shared_ptr<ChosenPaths> chosen);

} // namespace hull
