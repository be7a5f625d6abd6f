#pragma once

#include "hull/platform/clipboard.h"

#include <windows.h>

// The system clipboard as Unicode text, opened for each call on behalf of `owner`.
namespace hull::win32_clipboard {

Result<std::optional<std::string>> read_text(HWND owner);
Status write_text(HWND owner, std::string_view text);

} // namespace hull::win32_clipboard
