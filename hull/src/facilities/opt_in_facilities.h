#pragma once

#include "hull/facility.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hull {

class ChosenPaths;

// The platform's facilities that an application turns on by naming them in its configuration's
// `facilities` section, in a fixed order; a name not there is not registered, so its commands
// end with "plugin {} not found" wherever the grants let them through.
std::vector<std::unique_ptr<Facility>>
opt_in_facilities(const std::map<std::string, nlohmann::json>& settings);

// Every name `opt_in_facilities` knows, in its order.
std::vector<std::string_view> opt_in_facility_names();

std::unique_ptr<Facility> fs_facility(std::shared_ptr<const ChosenPaths> chosen);

} // namespace hull
