// The opener on Windows: the shell's own calls, never a command line for a shell.
#include "opener/system.h"

#include "../path_preparation.h"
#include "windows_paths.h"

#include "hull/windows_text.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cctype>
#include <string_view>
#include <vector>

namespace opener::system {
namespace {

// The extended-length prefix \\?\, which tells Windows to take the rest of the path as written.
constexpr std::wstring_view extended_prefix = L"\\\\?\\";

// The shell reads C strings: a NUL would cut the text, and what was checked would not be what
// is launched.
constexpr const char* nul_refusal = "strings passed to WinAPI cannot contain NULs";

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// A null verb leaves the choice of action to the shell. A failure is reported with the text for
// GetLastError.
hull::Status shell_execute(const wchar_t* verb, const wchar_t* file_class, const std::wstring& file,
                           const wchar_t* parameters) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = 0; // so the class is not applied, and the shell may show its own message
    info.lpVerb = verb;
    info.lpClass = file_class;
    info.lpFile = file.c_str();
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return hull::Error{hull::system_error_text(GetLastError())};
    return hull::success();
}

// An extended-length path is returned as given, and any other is expanded by GetFullPathNameW. A
// NUL would cut that call's input short, so a path holding one is refused first.
hull::Result<std::wstring> absolute(const std::wstring& path) {
    if (path.find(L'\0') != std::wstring::npos)
        return hull::Error{nul_refusal};
    if (path.starts_with(extended_prefix))
        return path;
    // Called with no buffer, the function returns the size needed, counting the terminating NUL.
    // The second call returns the length without it, so resize drops the terminator: a need of 10
    // leaves 9 characters.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return hull::Error{hull::system_error_text(GetLastError())};
    std::wstring full(length, L'\0');
    full.resize(GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
    return full;
}

// False when the attributes cannot be read, so a missing path counts as no folder.
bool is_directory(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens a folder in the file manager, itself selected; falls back to the shell's "explore".
hull::Status open_folder(const std::wstring& target) {
    // The shell's open-and-select call gets the ordinary form of the path. If making it absolute,
    // building its ID list or the call itself fails, the original target is opened with the
    // "explore" verb instead.
    auto full = absolute(target);
    if (full) {
        std::wstring path = reduce_extended_length(*full);
        (void)CoInitialize(nullptr);
        if (PIDLIST_ABSOLUTE list = ILCreateFromPathW(path.c_str())) {
            // The same ID list serves as the folder and as its single item.
            PCUITEMID_CHILD items[] = {reinterpret_cast<PCUITEMID_CHILD>(list)};
            HRESULT shown = SHOpenFolderAndSelectItems(list, 1, items, 0);
            ILFree(list);
            if (SUCCEEDED(shown))
                return hull::success();
        }
    }
    return shell_execute(L"explore", L"folder", target, nullptr);
}

} // namespace

bool is_absolute_path(std::string_view path) {
    bool drive_root = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
                      path[1] == ':' && is_separator(path[2]);
    bool two_separators = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
    return drive_root || two_separators;
}

// Strips the prefix from a drive path, so \\?\C:\dir\file.txt gives C:\dir\file.txt, when the rest
// is shorter than MAX_PATH characters. Otherwise, the path comes back unchanged.
std::wstring reduce_extended_length(const std::wstring& path) {
    // Only a drive path, short enough, with no component the ordinary form would rewrite.
    if (!path.starts_with(extended_prefix) || path.size() < 7 || path[5] != L':' ||
        path[6] != L'\\' || !iswalpha(path[4]) || path.size() - extended_prefix.size() >= MAX_PATH)
        return path;
    std::wstring ordinary = path.substr(extended_prefix.size());
    // Index 3 skips the drive and its root, "C:\".
    std::size_t start = 3;
    while (start < ordinary.size()) {
        std::size_t end = ordinary.find(L'\\', start);
        if (end == std::wstring::npos)
            end = ordinary.size();
        std::wstring_view part(ordinary.data() + start, end - start);
        // The prefixed form is kept for an empty, "." or ".." component, for one ending in a dot
        // or a space, and for one holding a slash or a NUL. So \\?\C:\dir.\x stays as it is.
        if (part.empty() || part == L"." || part == L".." || part.back() == L'.' ||
            part.back() == L' ' || part.find_first_of(L"/\0", 0, 2) != std::wstring_view::npos)
            return path;
        start = end + 1;
    }
    return ordinary;
}

// Quotes one argument so that a Windows command line splits back into exactly it. A run of
// backslashes stays as written unless a quote follows it; there the run is doubled and the quote
// escaped, so a\"b becomes "a\\\"b".
std::wstring quote_argument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote, and the quote itself, are escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// When a program is named, it runs with the quoted target as its only parameter. Otherwise a
// folder opens in the file manager, and anything else goes to the shell's default action for it.
hull::Status open(const std::string& target, const std::optional<std::string>& program) {
    if (target.find('\0') != std::string::npos ||
        (program && program->find('\0') != std::string::npos))
        return hull::Error{nul_refusal};
    std::wstring wide = hull::widen(target);
    if (program) {
        std::wstring parameters = quote_argument(wide);
        return shell_execute(nullptr, nullptr, hull::widen(*program), parameters.c_str());
    }
    if (is_directory(wide))
        return open_folder(wide);
    return shell_execute(nullptr, nullptr, wide, nullptr);
}

hull::Result<std::string> prepare_path(const std::string& path) {
    // Reducing first means an extended drive path is expanded in its ordinary form. The absolute
    // test looks at the path as given, and the result must exist, which is judged by whether its
    // attributes can be read.
    std::wstring reduced = reduce_extended_length(hull::widen(path));
    if (reduced.empty())
        return hull::Error{"cannot make an empty path absolute"};
    if (reduced.find(L'\0') != std::wstring::npos)
        return hull::Error{nul_refusal};
    // A relative path would mean whatever the shell's working folder happens to be.
    if (!is_absolute_path(path))
        return hull::Error{"Path is not absolute: " + path};
    auto full = absolute(reduced);
    if (!full)
        return hull::Error{full.error()};
    if (GetFileAttributesW(full->c_str()) == INVALID_FILE_ATTRIBUTES)
        return hull::Error{"path doesn't exist"};
    return hull::narrow(*full);
}

std::optional<std::string> parent_folder(const std::string& absolute_path) {
    std::wstring path = hull::widen(absolute_path);
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    auto cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut + 1 >= path.size())
        return std::nullopt;
    std::wstring parent = path.substr(0, cut);
    // An empty parent, \\?, or one ending in \\?\UNC means no folder, so \foo, \\?\C: and
    // \\?\UNC\server give none.
    if (parent.empty() || parent == L"\\\\?" || parent.ends_with(L"\\\\?\\UNC"))
        return std::nullopt;
    // A bare drive gets its root back, and so does an extended one: \\?\C:\dir gives \\?\C:\.
    if (parent.size() == 2 && parent[1] == L':')
        parent += L'\\';
    if (parent.starts_with(extended_prefix) && parent.size() == 6 && parent[5] == L':')
        parent += L'\\';
    return hull::narrow(parent);
}

// Groups are shown in order. The first path that cannot become an ID list ends the request with
// that path's name, after the groups before it have already been shown.
hull::Status reveal(const std::vector<RevealGroup>& groups) {
    (void)CoInitialize(nullptr);
    for (const RevealGroup& group : groups) {
        // The folder's list first, then one for each item.
        std::vector<PIDLIST_ABSOLUTE> lists;
        std::optional<std::string> failed;
        // Element 0 is the folder's list. Item lists follow, built only while none has failed.
        lists.push_back(ILCreateFromPathW(hull::widen(group.folder).c_str()));
        if (!lists.back())
            failed = group.folder;
        for (std::size_t i = 0; !failed && i < group.items.size(); ++i) {
            lists.push_back(ILCreateFromPathW(hull::widen(group.items[i]).c_str()));
            if (!lists.back())
                failed = group.items[i];
        }
        if (!failed) {
            std::vector<PCUITEMID_CHILD> items;
            // Items start at index 1, after the folder's list.
            for (std::size_t i = 1; i < lists.size(); ++i)
                items.push_back(reinterpret_cast<PCUITEMID_CHILD>(lists[i]));
            (void)SHOpenFolderAndSelectItems(lists[0], static_cast<UINT>(items.size()),
                                             items.data(), 0);
        }
        // Every list created is freed, on failure too; a null entry is the one that failed.
        for (PIDLIST_ABSOLUTE list : lists)
            if (list)
                ILFree(list);
        if (failed)
            return hull::Error{"Failed to convert path '" + *failed + "' to ITEMIDLIST"};
    }
    return hull::success();
}

} // namespace opener::system
