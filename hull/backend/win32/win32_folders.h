#pragma once

#include "hull/platform/folders.h"

#include <optional>
#include <string>

namespace hull::win32_folders {

// The user's known folder, the temporary folder, or the executable's own folder. Windows keeps
// no per-user runtime, font or program folder, so those have none.
std::optional<std::string> folder(platform::Folder which);

} // namespace hull::win32_folders
