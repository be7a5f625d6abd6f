// File operations that never replace an existing file, on Linux.
#include "hull/os_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hull {
namespace {

Error failure(const char* what, const std::filesystem::path& path) {
    return Error{std::string(what) + " " + path.string() + ": " + std::strerror(errno)};
}

} // namespace

Result<bool> create_new_file(const std::filesystem::path& path) {
    // O_EXCL also refuses a link at the name, dangling or not, so nothing is written through it.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        return failure("cannot create", path);
    }
    close(fd);
    return true;
}

Result<bool> rename_without_replacing(const std::filesystem::path& from,
                                      const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        return failure("cannot move the file to", to);
    // A file system without the no-replace rename: a hard link fails on an existing name too.
    if (link(from.c_str(), to.c_str()) != 0)
        return errno == EEXIST ? Result<bool>(false) : failure("cannot move the file to", to);
    unlink(from.c_str());
    return true;
}

} // namespace hull
