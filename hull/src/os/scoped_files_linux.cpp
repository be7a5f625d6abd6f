// Files beneath a granted folder on Linux: each name is opened from its parent's descriptor
// with O_NOFOLLOW, so no link is followed at any step, and what was checked is what is used.
#include "hull/platform/scoped_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace hull::platform {
namespace {

// Owns one descriptor, -1 when empty, and closes it on destruction; it can be moved but not
// copied.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swapping hands the old descriptor to `other`, which closes it. In open_parent this closes
    // the previous folder once the next one has taken its place.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Descriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    int get() const { return fd_; }
    // Gives the descriptor up without closing it, for a new owner such as fdopendir or an explicit
    // close.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// The default code reads errno at the call, so callers build the error before any other call can
// change errno.
Error failure(std::string_view what, const std::string& shown, int code = errno) {
    return Error{std::string(what) + " `" + shown + "`: " + std::strerror(code)};
}

Error through_link(const std::string& shown) {
    return Error{"`" + shown + "` leads through a link, which file access does not follow"};
}

// Why opening `name` in `parent` without following failed: a link there, or the system's reason.
Error open_failure(int parent, const std::string& name, std::string_view what,
                   const std::string& shown) {
    // Saved first, since fstatat below may overwrite errno.
    int code = errno;
    struct stat found {};
    // A link found at the name gets the clearer link message; any other failure keeps the open's
    // own code.
    if (fstatat(parent, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(found.st_mode))
        return through_link(shown);
    return failure(what, shown, code);
}

Result<Descriptor> open_granted(const std::string& folder, const std::string& shown) {
    // O_PATH is enough for a base of the *at calls. The granted folder itself is followed as
    // named; only the names below it are checked.
    Descriptor fd(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return failure("cannot open the granted folder of", shown);
    return fd;
}

Result<Descriptor> open_folder_in(int parent, const std::string& name, const std::string& shown) {
    // O_DIRECTORY together with O_NOFOLLOW makes anything but a real folder at the name an error.
    Descriptor fd(openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return open_failure(parent, name, "cannot open the folder of", shown);
    return fd;
}

// The folder that holds the last name, reached name by name; `make_missing` creates the
// folders on the way.
Result<Descriptor> open_parent(const Beneath& place, const std::string& shown,
                               bool make_missing = false) {
    HULL_TRY(fd, open_granted(place.folder, shown));
    Descriptor current = std::move(*fd);
    // Opens each name but the last inside the previous one. For {"a", "b", "c.txt"} it returns b's
    // descriptor, and for one name or none it returns the granted folder.
    for (std::size_t i = 0; i + 1 < place.names.size(); ++i) {
        // An existing entry is tolerated here and then checked by open_folder_in, which refuses a
        // file or a link.
        if (make_missing && mkdirat(current.get(), place.names[i].c_str(), 0777) != 0 &&
            errno != EEXIST)
            return failure("cannot make a folder for", shown);
        HULL_TRY(next, open_folder_in(current.get(), place.names[i], shown));
        current = std::move(*next);
    }
    return current;
}

EntryKind kind_of(mode_t mode) {
    if (S_ISREG(mode))
        return EntryKind::file;
    if (S_ISDIR(mode))
        return EntryKind::folder;
    if (S_ISLNK(mode))
        return EntryKind::link;
    return EntryKind::other;
}

// The last name opened for reading or writing: never through a link, never blocking on a pipe
// or a device, and only when it is a plain file.
Result<Descriptor> open_file(const Beneath& place, int flags, std::string_view what,
                             const std::string& shown) {
    if (place.names.empty())
        return Error{"`" + shown + "` is a folder, not a file"};
    HULL_TRY(parent, open_parent(place, shown));
    const std::string& name = place.names.back();
    // O_NONBLOCK keeps a FIFO from stalling the open; a new file gets 0666 less the umask.
    Descriptor fd(
        openat(parent->get(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        return open_failure(parent->get(), name, what, shown);
    struct stat found {};
    // The check runs on the opened descriptor, so the object tested is the one that is used.
    if (fstat(fd.get(), &found) != 0)
        return failure(what, shown);
    if (!S_ISREG(found.st_mode))
        return Error{"`" + shown + "` is not a file"};
    return fd;
}

Status remove_contents(int folder, const std::string& shown) {
    // A second descriptor for the same folder is opened because fdopendir takes ownership of it
    // and closedir closes it, while `folder` stays with the caller.
    int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return failure("cannot list", shown);
    DIR* dir = fdopendir(listing);
    if (!dir) {
        close(listing);
        return failure("cannot list", shown);
    }
    // Entries are gathered before anything is removed, so deleting does not disturb the directory
    // stream.
    std::vector<std::pair<std::string, bool>> entries;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat found {};
        if (fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
            closedir(dir);
            return failure("cannot remove", shown);
        }
        // The stat does not follow links, so a link to a folder is recorded as not a folder and is
        // unlinked itself.
        entries.emplace_back(std::move(name), S_ISDIR(found.st_mode));
    }
    closedir(dir);
    for (const auto& [name, is_folder] : entries) {
        if (is_folder) {
            // A subfolder is emptied through its own descriptor before AT_REMOVEDIR removes it.
            HULL_TRY(inner, open_folder_in(folder, name, shown));
            HULL_CHECK(remove_contents(inner->get(), shown));
        }
        if (unlinkat(folder, name.c_str(), is_folder ? AT_REMOVEDIR : 0) != 0)
            return failure("cannot remove", shown);
    }
    return success();
}

} // namespace

Result<Bytes> read_beneath(const Beneath& place, const std::string& shown) {
    HULL_TRY(fd, open_file(place, O_RDONLY, "cannot read", shown));
    struct stat found {};
    fstat(fd->get(), &found);
    Bytes data;
    // The size is only a starting point, and the buffer grows by 64 KiB whenever it fills. A file
    // reporting size 0 first reads into 65536 bytes, and a growing file is read to its end; the
    // excess is trimmed afterwards.
    data.resize(static_cast<std::size_t>(found.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == data.size())
            data.resize(data.size() + 64 * 1024);
        ssize_t got = read(fd->get(), data.data() + filled, data.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure("cannot read", shown);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    data.resize(filled);
    return data;
}

Status write_beneath(const Beneath& place, std::span<const std::uint8_t> data, bool append,
                     const std::string& shown) {
    HULL_TRY(fd,
             open_file(place, O_WRONLY | O_CREAT | (append ? O_APPEND : 0), "cannot write", shown));
    // Emptied only once it is known to be a plain file.
    if (!append && ftruncate(fd->get(), 0) != 0)
        return failure("cannot write", shown);
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t put = write(fd->get(), data.data() + written, data.size() - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return failure("cannot write", shown);
        written += static_cast<std::size_t>(put);
    }
    // Close can return an error of its own, so it is checked; release keeps the destructor from
    // closing the descriptor a second time.
    if (close(fd->release()) != 0)
        return failure("cannot write", shown);
    return success();
}

Result<FileStat> stat_beneath(const Beneath& place, const std::string& shown) {
    struct stat found {};
    // With no names the granted folder itself is described. Otherwise the last name is not
    // followed, so a link reports as a link.
    if (place.names.empty()) {
        HULL_TRY(fd, open_granted(place.folder, shown));
        if (fstat(fd->get(), &found) != 0)
            return failure("cannot describe", shown);
    } else {
        HULL_TRY(parent, open_parent(place, shown));
        if (fstatat(parent->get(), place.names.back().c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0)
            return failure("cannot describe", shown);
    }
    // Milliseconds come from seconds and nanoseconds, so 12 s and 500000000 ns give 12500.
    // Read-only means no write bit for anyone, so 0444 gives true and 0644 false.
    return FileStat{kind_of(found.st_mode), static_cast<std::uint64_t>(found.st_size),
                    static_cast<std::int64_t>(found.st_mtim.tv_sec) * 1000 +
                        found.st_mtim.tv_nsec / 1000000,
                    (found.st_mode & 0222) == 0};
}

Result<std::vector<FolderEntry>> list_beneath(const Beneath& place, const std::string& shown) {
    Descriptor listing;
    if (place.names.empty()) {
        // A readable descriptor rather than O_PATH, because fdopendir must read the folder.
        listing = Descriptor(open(place.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (listing.get() < 0)
            return failure("cannot list", shown);
    } else {
        HULL_TRY(parent, open_parent(place, shown));
        const std::string& name = place.names.back();
        listing = Descriptor(
            openat(parent->get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (listing.get() < 0)
            return open_failure(parent->get(), name, "cannot list", shown);
    }
    // Kept before release, because after fdopendir the stream owns the descriptor that fstatat
    // still uses as its base.
    int folder = listing.get();
    DIR* dir = fdopendir(listing.release());
    if (!dir) {
        close(folder);
        return failure("cannot list", shown);
    }
    std::vector<FolderEntry> entries;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat found {};
        // An entry that cannot be described is listed as other rather than failing the whole
        // listing.
        EntryKind kind = fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0
                             ? kind_of(found.st_mode)
                             : EntryKind::other;
        entries.push_back({std::move(name), kind});
    }
    closedir(dir);
    return entries;
}

Status make_folder_beneath(const Beneath& place, bool recursive, const std::string& shown) {
    // No names means the granted folder, which exists: that is fine when recursive and an EEXIST
    // error otherwise.
    if (place.names.empty()) {
        if (recursive)
            return success();
        return failure("cannot make the folder", shown, EEXIST);
    }
    HULL_TRY(parent, open_parent(place, shown, recursive));
    const std::string& name = place.names.back();
    if (mkdirat(parent->get(), name.c_str(), 0777) == 0)
        return success();
    int code = errno;
    struct stat found {};
    // Recursive creation accepts an existing real folder; a file or link at the name still fails
    // with the EEXIST code.
    if (code == EEXIST && recursive &&
        fstatat(parent->get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(found.st_mode))
        return success();
    return failure("cannot make the folder", shown, code);
}

Status remove_beneath(const Beneath& place, bool recursive, const std::string& shown) {
    HULL_TRY(parent, open_parent(place, shown));
    // Expects at least one name, as it takes the last one.
    const std::string& name = place.names.back();
    struct stat found {};
    if (fstatat(parent->get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) != 0)
        return failure("cannot remove", shown);
    // The stat does not follow links, so a link to a folder is unlinked as a link. A folder
    // removed without recursive must already be empty.
    bool is_folder = S_ISDIR(found.st_mode);
    if (is_folder && recursive) {
        HULL_TRY(folder, open_folder_in(parent->get(), name, shown));
        HULL_CHECK(remove_contents(folder->get(), shown));
    }
    if (unlinkat(parent->get(), name.c_str(), is_folder ? AT_REMOVEDIR : 0) != 0)
        return failure("cannot remove", shown);
    return success();
}

} // namespace hull::platform
