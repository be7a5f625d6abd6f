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
    std::optional<std::string> frontend_folder; // the pages to bundle, as written
};

// A release build shows the front end's address or bundled folder; a development build shows
// the development address, with the developer tools on.
enum class BuildMode { release, development };

// Reads the configuration file and writes the C++ that rebuilds it; any mistake ends the
// tool with a message naming the file and the key.
ConfigCode read_config(const Node& root, const std::optional<std::string>& frontend_override,
                       BuildMode mode);

} // namespace contextgen
