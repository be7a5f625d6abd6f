#pragma once

#include "hull/platform/folders.h"

#include <functional>
#include <optional>
#include <string>

// The user's folders under the XDG base-directory and user-dirs rules: a folder named by the
// environment, else (for the user's own folders) by `user-dirs.dirs` in the config folder, else
// the default under the home folder.
namespace hull::xdg {

// Reads one environment variable; none when it is unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;

// `home` is the user's home folder. Every folder but the program's own resource folder, which
// depends on where the program is, not on the user.
std::optional<std::string> folder(platform::Folder which, const Environment& environment,
                                  const std::string& home);

} // namespace hull::xdg
