/*
 * Handles damaged and exposed profile files. set_aside renames an unreadable file to a timestamped
 * name beside it and reports the outcome on standard error. make_private restricts a profile
 * folder tree to its owner.
 */
#include "hull/profile_files.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

namespace hull::profile {
namespace {

namespace fs = std::filesystem;

// `file.damaged-<UTC time>`, with a number after it when a file of that name exists already.
fs::path aside_name(const fs::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char stamp[32];
    // The stamp is compact UTC time from year to seconds, followed by Z, so two set-asides within
    // one second share a base name.
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    fs::path base = file;
    base += ".damaged-";
    base += stamp;
    fs::path name = base;
    std::error_code failed;
    // Numbering starts at -2. symlink_status makes a dangling link count as taken, while an error
    // reading the status counts as free.
    for (int n = 2; fs::exists(fs::symlink_status(name, failed)); ++n) {
        name = base;
        name += "-" + std::to_string(n);
    }
    return name;
}

void warn(const std::string& text) {
    std::string line = "warning: " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

std::optional<fs::path> set_aside(const fs::path& file, std::string_view reason) {
    fs::path aside = aside_name(file);
    std::error_code failed;
    // On failure, nullopt tells the caller that the file was not moved aside.
    fs::rename(file, aside, failed);
    if (failed) {
        warn(file.string() + " cannot be read (" + std::string(reason) +
             ") nor moved aside: " + failed.message());
        return std::nullopt;
    }
    warn(file.string() + " cannot be read (" + std::string(reason) + "); it is kept as " +
         aside.string() + " and a new one is used");
    return aside;
}

void make_private(const fs::path& folder) {
    // Directories get owner read, write and search; other entries get owner read and write only.
    // Entries already exactly right are left untouched, and failures to change them are ignored.
    auto tighten = [](const fs::path& path, fs::file_status status) {
        fs::perms wanted = fs::is_directory(status)
                               ? fs::perms::owner_all
                               : fs::perms::owner_read | fs::perms::owner_write;
        if (status.permissions() == wanted)
            return;
        std::error_code ignored;
        fs::permissions(path, wanted, fs::perm_options::replace, ignored);
    };
    std::error_code failed;
    // symlink_status is used throughout, so a linked top folder, or a link inside the tree, is
    // never followed or changed. Only real directories and regular files are tightened.
    fs::file_status top = fs::symlink_status(folder, failed);
    if (failed || !fs::is_directory(top))
        return;
    tighten(folder, top);
    fs::recursive_directory_iterator entries(folder, fs::directory_options::skip_permission_denied,
                                             failed);
    fs::recursive_directory_iterator end;
    // Any error while walking or reading an entry stops the walk and leaves the rest of the tree
    // as it was; unreadable subfolders are skipped instead of stopping it.
    for (; !failed && entries != end; entries.increment(failed)) {
        fs::file_status status = entries->symlink_status(failed);
        if (failed)
            break;
        if (fs::is_directory(status) || fs::is_regular_file(status))
            tighten(entries->path(), status);
    }
}

} // namespace hull::profile
