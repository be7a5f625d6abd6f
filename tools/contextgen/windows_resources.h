#pragma once

#include "config_reader.h"

#include <string>

namespace contextgen {

// The executable's resource script, from the configuration: `icon` as group 32512, the version
// block, and `manifest`; all in US English.
std::string windows_resource_script(const ConfigCode& config, const std::string& manifest,
                                    const std::string& icon);

} // namespace contextgen
