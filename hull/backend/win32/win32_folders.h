#pragma once

#include "hull/platform/folders.h"
#include "hull/result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace hull::win32_folders {

// The user's known folder, the temporary folder, or the executable's own folder. Windows keeps
// no per-user runtime, font or program folder, so those have none.
std::optional<std::string> folder(platform::Folder which);

// The user's download folder, made when missing.
Result<std::filesystem::path> download_folder();

} // namespace hull::win32_folders
