// File operations that never replace an existing file, on Windows.
#include "hull/os_files.h"
#include "hull/windows_text.h"

#include <windows.h>

namespace hull {

Result<bool> create_new_file(const std::filesystem::path& path) {
    // CREATE_NEW fails on an existing name instead of truncating it, which gives the false result;
    // share mode 0 leaves the new file unshared while it is briefly open.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return false;
        return Error{"cannot create " + narrow(path.wstring()) + ": " + system_error_text(error)};
    }
    // Only the file's creation matters, so the handle is closed at once.
    CloseHandle(file);
    return true;
}

Result<bool> rename_without_replacing(const std::filesystem::path& from,
                                      const std::filesystem::path& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    DWORD error = GetLastError();
    // Both codes mean the name is taken, which is reported as false rather than an error, matching
    // create_new_file.
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return false;
    return Error{"cannot move the file to " + narrow(to.wstring()) + ": " +
                 system_error_text(error)};
}

} // namespace hull
