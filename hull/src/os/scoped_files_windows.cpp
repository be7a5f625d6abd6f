// Files beneath a granted folder on Windows: every folder on the way is held open, without the
// sharing that would let it be renamed or deleted, and none may be a link or junction (a reparse
// point), so the path used is the path checked until the operation ends.
#include "hull/platform/scoped_files.h"
#include "hull/windows_text.h"

#include <windows.h>

#include <utility>

namespace hull::platform {
namespace {

// Owns one handle, INVALID_HANDLE_VALUE when empty, and closes it on destruction; moving swaps, so
// the replaced handle is closed by the source's destructor.
class Handle {
  public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// The default GetLastError runs at the call, before the body, so the error must be built before
// any other system call.
Error failure(std::string_view what, const std::string& shown, DWORD code = GetLastError()) {
    return Error{std::string(what) + " `" + shown + "`: " + system_error_text(code)};
}

Error through_link(const std::string& shown) {
    return Error{"`" + shown + "` leads through a link, which file access does not follow"};
}

bool is_reparse_point(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    // A path whose attributes cannot be read counts as not being a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Why opening `path` without following failed: a link there, or the system's reason.
Error open_failure(const std::wstring& path, std::string_view what, const std::string& shown) {
    // Saved first, since the attribute query may change the last error.
    DWORD code = GetLastError();
    if (is_reparse_point(path))
        return through_link(shown);
    return failure(what, shown, code);
}

// The share mode leaves out FILE_SHARE_DELETE, so while the handle is held nobody can rename or
// delete the folder.
constexpr DWORD keep_in_place = FILE_SHARE_READ | FILE_SHARE_WRITE;
// OPEN_REPARSE_POINT opens a link itself instead of its target; BACKUP_SEMANTICS is what lets
// CreateFileW open a folder at all.
constexpr DWORD no_follow = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

std::wstring child(const std::wstring& folder, const std::string& name) {
    // Adds a backslash only when one is missing: "C:\data" and "a" give "C:\data\a", while "C:\"
    // and "a" give "C:\a".
    return folder + (folder.ends_with(L'\\') ? L"" : L"\\") + widen(name);
}

// The granted folder and every folder below it to the last name's parent, held open.
struct Walk {
    // The handles keep each folder in place, so a Walk must outlive the operation that uses its
    // path.
    std::vector<Handle> held;
    // Path of the last folder reached, which ends as the last name's parent.
    std::wstring parent;
};

Result<Walk> walk_to_parent(const Beneath& place, const std::string& shown, bool make_missing) {
    Walk walk;
    walk.parent = widen(place.folder);
    // The granted folder is used as the grant names it; only what lies below is checked.
    Handle root(CreateFileW(walk.parent.c_str(), 0, keep_in_place, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (root.get() == INVALID_HANDLE_VALUE)
        return failure("cannot open the granted folder of", shown);
    walk.held.push_back(std::move(root));
    // The names but the last are opened in turn. For {"a", "b", "c.txt"} the walk holds the
    // granted folder, a and b, and parent ends at b.
    for (std::size_t i = 0; i + 1 < place.names.size(); ++i) {
        std::wstring next = child(walk.parent, place.names[i]);
        // An existing entry is tolerated here and judged by the open and the attribute checks
        // below.
        if (make_missing && !CreateDirectoryW(next.c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return failure("cannot make a folder for", shown);
        Handle folder(CreateFileW(next.c_str(), 0, keep_in_place, nullptr, OPEN_EXISTING, no_follow,
                                  nullptr));
        if (folder.get() == INVALID_HANDLE_VALUE)
            return open_failure(next, "cannot open the folder of", shown);
        BY_HANDLE_FILE_INFORMATION info{};
        // Attributes come from the open handle, so they describe what is held, not whatever the
        // path names later.
        if (!GetFileInformationByHandle(folder.get(), &info))
            return failure("cannot open the folder of", shown);
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return through_link(shown);
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return failure("cannot open the folder of", shown, ERROR_DIRECTORY);
        walk.held.push_back(std::move(folder));
        walk.parent = std::move(next);
    }
    return walk;
}

EntryKind kind_of(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::folder;
    return EntryKind::file;
}

std::int64_t unix_ms(FILETIME time) {
    ULARGE_INTEGER ticks{};
    ticks.LowPart = time.dwLowDateTime;
    ticks.HighPart = time.dwHighDateTime;
    // FILETIME counts 100 ns ticks since 1601. Dividing by 10000 gives milliseconds, and the
    // constant is the millisecond gap from 1601 to 1970.
    return static_cast<std::int64_t>(ticks.QuadPart / 10000) - 11644473600000LL;
}

// The last name opened as a plain file, never through a link.
Result<Handle> open_file(const Beneath& place, DWORD access, DWORD disposition,
                         std::string_view what, const std::string& shown, Walk& walk) {
    if (place.names.empty())
        return Error{"`" + shown + "` is a folder, not a file"};
    // The walk is passed back through `walk` so the folders stay held while the caller uses the
    // file.
    HULL_TRY(reached, walk_to_parent(place, shown, false));
    walk = std::move(*reached);
    std::wstring path = child(walk.parent, place.names.back());
    // Shares reading only: while the file is open, others may read it but not write, rename or
    // delete it.
    Handle file(CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, no_follow,
                            nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return open_failure(path, what, shown);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info))
        return failure(what, shown);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return through_link(shown);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return Error{"`" + shown + "` is not a file"};
    return file;
}

// A `continue` on "." or ".." goes to the loop condition, so the search still advances; the loop
// ends at the first failure.
Status remove_tree(const std::wstring& folder, const std::string& shown) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return failure("cannot list", shown);
    Status status = success();
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        std::wstring path = folder + L"\\" + name;
        bool is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                         !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        if (is_folder)
            status = remove_tree(path, shown);
        // A link to a folder is removed as the folder entry it is, never its target.
        else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? !RemoveDirectoryW(path.c_str())
                                                                   : !DeleteFileW(path.c_str()))
            status = failure("cannot remove", shown);
    } while (status && FindNextFileW(search, &found));
    // The search is closed before the status is returned, on failure as well.
    FindClose(search);
    HULL_CHECK(status);
    // Once emptied, the folder itself is removed.
    if (!RemoveDirectoryW(folder.c_str()))
        return failure("cannot remove", shown);
    return success();
}

} // namespace

Result<Bytes> read_beneath(const Beneath& place, const std::string& shown) {
    Walk walk;
    HULL_TRY(file, open_file(place, GENERIC_READ, OPEN_EXISTING, "cannot read", shown, walk));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file->get(), &size))
        return failure("cannot read", shown);
    Bytes data(static_cast<std::size_t>(size.QuadPart));
    std::size_t filled = 0;
    while (filled < data.size()) {
        DWORD got = 0;
        // ReadFile takes a DWORD count, so reads go in pieces of at most 1 GiB, and a 3 GiB file
        // takes three reads. A file that shrank ends early and is trimmed.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - filled, 1u << 30));
        if (!ReadFile(file->get(), data.data() + filled, want, &got, nullptr))
            return failure("cannot read", shown);
        if (got == 0)
            break;
        filled += got;
    }
    data.resize(filled);
    return data;
}

Status write_beneath(const Beneath& place, std::span<const std::uint8_t> data, bool append,
                     const std::string& shown) {
    Walk walk;
    // OPEN_ALWAYS creates the file, or opens an existing one without truncating it.
    HULL_TRY(file, open_file(place, GENERIC_WRITE, OPEN_ALWAYS, "cannot write", shown, walk));
    // The file pointer of a freshly opened file is at its start, so SetEndOfFile empties the file,
    // and only after open_file's checks have passed.
    if (append) {
        LARGE_INTEGER end{};
        if (!SetFilePointerEx(file->get(), end, nullptr, FILE_END))
            return failure("cannot write", shown);
    } else if (!SetEndOfFile(file->get())) {
        return failure("cannot write", shown);
    }
    std::size_t written = 0;
    while (written < data.size()) {
        DWORD put = 0;
        // Written in pieces of at most 1 GiB, as the count is a DWORD.
        DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - written, 1u << 30));
        if (!WriteFile(file->get(), data.data() + written, want, &put, nullptr))
            return failure("cannot write", shown);
        written += put;
    }
    return success();
}

Result<FileStat> stat_beneath(const Beneath& place, const std::string& shown) {
    HULL_TRY(walk, walk_to_parent(place, shown, false));
    // With no names the walk's parent is the granted folder, which is then described itself.
    std::wstring path =
        place.names.empty() ? walk->parent : child(walk->parent, place.names.back());
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // GetFileAttributesExW describes a link itself, so a link reports as a link.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return failure("cannot describe", shown);
    // The size joins the two 32-bit halves, so high 1 and low 5 give 4294967301.
    return FileStat{kind_of(data.dwFileAttributes),
                    (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                    unix_ms(data.ftLastWriteTime),
                    (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0};
}

Result<std::vector<FolderEntry>> list_beneath(const Beneath& place, const std::string& shown) {
    HULL_TRY(walk, walk_to_parent(place, shown, false));
    std::wstring folder = walk->parent;
    // The folder to list must not be a link; the granted folder itself is listed as named.
    if (!place.names.empty()) {
        folder = child(walk->parent, place.names.back());
        DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return failure("cannot list", shown);
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return through_link(shown);
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return failure("cannot list", shown);
    std::vector<FolderEntry> entries;
    do {
        std::wstring name = found.cFileName;
        // kind_of reports a reparse point as a link before it checks for a folder.
        if (name != L"." && name != L"..")
            entries.push_back({narrow(name), kind_of(found.dwFileAttributes)});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

Status make_folder_beneath(const Beneath& place, bool recursive, const std::string& shown) {
    // No names means the granted folder, which exists.
    if (place.names.empty())
        return recursive ? success()
                         : failure("cannot make the folder", shown, ERROR_ALREADY_EXISTS);
    HULL_TRY(walk, walk_to_parent(place, shown, recursive));
    std::wstring path = child(walk->parent, place.names.back());
    if (CreateDirectoryW(path.c_str(), nullptr))
        return success();
    DWORD code = GetLastError();
    // Read after the error code is saved, since this query may change the last error.
    DWORD attributes = GetFileAttributesW(path.c_str());
    // Recursive creation accepts an existing real folder, but not a link to one.
    if (code == ERROR_ALREADY_EXISTS && recursive && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return success();
    return failure("cannot make the folder", shown, code);
}

Status remove_beneath(const Beneath& place, bool recursive, const std::string& shown) {
    HULL_TRY(walk, walk_to_parent(place, shown, false));
    // Expects at least one name, as it takes the last one.
    std::wstring path = child(walk->parent, place.names.back());
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failure("cannot remove", shown);
    bool is_folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    // A link to a folder is never descended into; it is removed below as a link. A folder removed
    // without recursive must already be empty.
    if (is_folder && recursive && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return remove_tree(path, shown);
    if (is_folder ? !RemoveDirectoryW(path.c_str()) : !DeleteFileW(path.c_str()))
        return failure("cannot remove", shown);
    return success();
}

} // namespace hull::platform
