#pragma once

#include "hull/result.h"

#include <optional>
#include <string>

// Per operating system: how a path given by the page becomes an absolute, existing path, and
// what its parent folder is.
namespace opener::system {

hull::Result<std::string> prepare_path(const std::string& path);

// None for a root, which has no parent.
std::optional<std::string> parent_folder(const std::string& absolute);

} // namespace opener::system
