#pragma once

#include "json_node.h"

#include <optional>
#include <string>
#include <vector>

namespace contextgen {

struct ConfigCode {
    std::string app_config;                // statements filling `hull::AppConfig config`
    std::string package_info;              // statements filling `hull::PackageInfo package`
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<std::string> icons; // the packaging icon list, as written
};

// Reads the configuration file and writes the C++ that rebuilds it; any mistake ends the
// tool with a message naming the file and the key.
ConfigCode read_config(const Node& root, const std::optional<std::string>& frontend_override);

} // namespace contextgen
