#pragma once

#include <string>

namespace hull {

// The folder that holds the bridge's web-process extension, found from the executable's own
// path: `hull-webext/` beside it in a build folder, or the installed layout's library folder
// (HULL_INSTALLED_WEBEXT_DIR, relative to the executable's folder). Empty when neither exists.
std::string web_extension_directory(const std::string& executable);

// The same for the running executable.
std::string web_extension_directory();

} // namespace hull
