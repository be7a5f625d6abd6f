#pragma once

#include "json_node.h"

#include <string>
#include <vector>

namespace contextgen {

struct CatalogueFile {
    std::string path;
    nlohmann::json content;
};

// Builds the catalogue from the facilities' permission files, expands the capabilities
// against it, and writes the C++ that fills `hull::PermissionAuthority authority`.
std::string expand_permissions(const std::vector<CatalogueFile>& catalogues,
                               const std::vector<CatalogueFile>& capabilities);

} // namespace contextgen
