#include "linux_folders.h"

#include "web_extension_directory.h"
#include "xdg_folders.h"

#include <glib.h>

#include <cstdlib>
#include <memory>

namespace hull::linux_folders {
namespace {

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string parent_of(const std::string& path) {
    std::unique_ptr<char, decltype(&g_free)> parent(g_path_get_dirname(path.c_str()), g_free);
    return parent.get();
}

// Where the program's own files are: the folder that holds its web-process extension (the
// build folder, or the installed library folder), else the executable's folder.
std::string resource_folder() {
    if (std::string extension = web_extension_directory(); !extension.empty())
        return parent_of(extension);
    std::unique_ptr<char, decltype(&g_free)> executable(g_file_read_link("/proc/self/exe", nullptr),
                                                        g_free);
    return executable ? parent_of(executable.get()) : std::string();
}

} // namespace

std::optional<std::string> folder(platform::Folder which) {
    if (which == platform::Folder::resource) {
        std::string found = resource_folder();
        return found.empty() ? std::nullopt : std::optional<std::string>(found);
    }
    // HOME first, as the base-directory rules read it; the account's entry when it is unset.
    auto home = variable("HOME");
    return xdg::folder(which, variable,
                       home && home->starts_with('/') ? *home : std::string(g_get_home_dir()));
}

} // namespace hull::linux_folders
