/*
 * Maps each platform folder kind to a Windows location: shell known folders, the temp path, or the
 * folder holding the executable. Kinds with no Windows counterpart give none. download_folder also
 * creates the downloads folder when missing and reports why it failed.
 */
#include "win32_folders.h"

#include "hull/windows_text.h"

#include "hresult_text.h"

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace hull::win32_folders {
namespace {

using platform::Folder;

std::optional<std::string> known_folder(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    HRESULT found = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
    std::optional<std::string> folder;
    if (SUCCEEDED(found))
        folder = narrow(path);
    // Freed whether or not the lookup succeeded, as the shell API requires.
    CoTaskMemFree(path);
    return folder;
}

std::optional<std::string> temp_folder() {
    wchar_t path[MAX_PATH + 1];
    DWORD length = GetTempPathW(MAX_PATH + 1, path);
    // On success the length excludes the terminator; a value above MAX_PATH is the size the path
    // would have needed, so that result is refused.
    if (length == 0 || length > MAX_PATH)
        return std::nullopt;
    return narrow(std::wstring_view(path, length));
}

std::optional<std::string> executable_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::nullopt;
        // A full buffer means the name may have been cut short, so the buffer doubles, 260 to 520
        // and on, until the length is shorter.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Keeps everything before the last separator, so C:\app\x.exe gives C:\app; a name with no
    // separator is kept whole.
    return narrow(path.substr(0, path.find_last_of(L"\\/")));
}

} // namespace

std::optional<std::string> folder(Folder which) {
    switch (which) {
    case Folder::home:
        return known_folder(FOLDERID_Profile);
    case Folder::desktop:
        return known_folder(FOLDERID_Desktop);
    case Folder::document:
        return known_folder(FOLDERID_Documents);
    case Folder::download:
        return known_folder(FOLDERID_Downloads);
    case Folder::picture:
        return known_folder(FOLDERID_Pictures);
    case Folder::audio:
        return known_folder(FOLDERID_Music);
    case Folder::video:
        return known_folder(FOLDERID_Videos);
    case Folder::public_share:
        return known_folder(FOLDERID_Public);
    case Folder::templates:
        return known_folder(FOLDERID_Templates);
    // config and data share the roaming folder, and local_data and cache share the local one.
    case Folder::config:
    case Folder::data:
        return known_folder(FOLDERID_RoamingAppData);
    case Folder::local_data:
    case Folder::cache:
        return known_folder(FOLDERID_LocalAppData);
    case Folder::temp:
        return temp_folder();
    case Folder::resource:
        return executable_folder();
    // These kinds have no Windows folder here and give none.
    case Folder::font:
    case Folder::runtime:
    case Folder::executable:
        break;
    }
    return std::nullopt;
}

Result<std::filesystem::path> download_folder() {
    wchar_t* path = nullptr;
    // KF_FLAG_CREATE makes the folder when missing; if that fails, the error carries the HRESULT's
    // text.
    HRESULT found = SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &path);
    std::optional<std::filesystem::path> folder;
    if (SUCCEEDED(found))
        folder = std::filesystem::path(path);
    CoTaskMemFree(path);
    if (!folder)
        return Error{"cannot find or create the download folder: " + hresult_text(found)};
    return *folder;
}

} // namespace hull::win32_folders
