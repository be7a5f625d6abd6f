/*
 * Finds the bridge's web-process extension by trying a build-folder location and then an installed
 * location, both relative to the executable's folder, and returns the first one that exists as a
 * canonical path.
 */
#include "web_extension_directory.h"

#include <glib.h>

#include <memory>

namespace hull {
namespace {

using GlibText = std::unique_ptr<char, decltype(&g_free)>;

} // namespace

std::string web_extension_directory(const std::string& executable) {
    GlibText folder(g_path_get_dirname(executable.c_str()), g_free);
    for (const char* relative : {"hull-webext", HULL_INSTALLED_WEBEXT_DIR}) {
        GlibText candidate(g_build_filename(folder.get(), relative, nullptr), g_free);
        // The first existing directory wins, so a build folder beside the executable takes
        // precedence over the installed layout.
        if (g_file_test(candidate.get(), G_FILE_TEST_IS_DIR)) {
            GlibText canonical(g_canonicalize_filename(candidate.get(), nullptr), g_free);
            return canonical.get();
        }
    }
    return {};
}

std::string web_extension_directory() {
    // The kernel's link names the executable itself, with every symbolic link resolved.
    GlibText executable(g_file_read_link("/proc/self/exe", nullptr), g_free);
    std::string found = executable ? web_extension_directory(executable.get()) : std::string();
    // A missing folder only produces a warning, and the empty result is handed back for the caller
    // to deal with.
    if (found.empty())
        g_warning("the bridge's web-process extension is neither in hull-webext/ beside the "
                  "executable nor in %s relative to it; pages get no bridge",
                  HULL_INSTALLED_WEBEXT_DIR);
    return found;
}

} // namespace hull
