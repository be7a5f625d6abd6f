#pragma once

#include "hull/invoke.h"
#include "hull/result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// File operations confined to a granted folder: the folder is opened once, and every name below
// it is opened by descriptor from its parent without following a link, so that a link or a
// folder swapped in while the call runs cannot lead outside. Any thread.
namespace hull::platform {

// A place inside a granted folder: the folder as the grant names it (absolute, itself opened
// as it is), and the names below it, none empty, `.` or `..`. No names: the folder itself.
struct Beneath {
    std::string folder;
    std::vector<std::string> names;
};

enum class EntryKind { file, folder, link, other };

struct FileStat {
    EntryKind kind = EntryKind::other;
    std::uint64_t size = 0;
    std::int64_t modified_ms = 0; // since the Unix epoch
    bool readonly = false;
};

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::other;
};

// Errors name the place as the page named it: `shown`.
Result<Bytes> read_beneath(const Beneath& place, const std::string& shown);
// Creates or replaces the file (never through a link); `append` adds to its end instead.
Status write_beneath(const Beneath& place, std::span<const std::uint8_t> data, bool append,
                     const std::string& shown);
// The entry itself: a link is described, not followed.
Result<FileStat> stat_beneath(const Beneath& place, const std::string& shown);
Result<std::vector<FolderEntry>> list_beneath(const Beneath& place, const std::string& shown);
// With `recursive`, makes the missing folders on the way and accepts a folder already there.
Status make_folder_beneath(const Beneath& place, bool recursive, const std::string& shown);
// A file, a link (not its target) or an empty folder; with `recursive`, a folder and all in it.
Status remove_beneath(const Beneath& place, bool recursive, const std::string& shown);

} // namespace hull::platform
