#pragma once

#include "hull/platform/folders.h"

#include <optional>
#include <string>

namespace hull::linux_folders {

// The folder as this process's environment and the user's settings name it now.
std::optional<std::string> folder(platform::Folder which);

} // namespace hull::linux_folders
