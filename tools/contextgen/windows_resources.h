#pragma once

#include "config_reader.h"

#include <string>

namespace contextgen {

// The executable's resource script, from the configuration: the Windows icon file of the
// packaging list as group 32512, the version block, and `manifest`; all in US English.
std::string windows_resource_script(const ConfigCode& config, const std::string& manifest);

} // namespace contextgen
