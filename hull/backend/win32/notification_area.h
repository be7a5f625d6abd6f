#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cwchar>
#include <string>

namespace hull::notification_area {

// An icon of the notification area, named by the window that owns it and its number there.
NOTIFYICONDATAW icon_of(HWND window, UINT id);

// A message-only window of class `name` that hears what becomes of its icons.
HWND message_window(const wchar_t* name, WNDPROC procedure);

// The program's own icon, or the system's application icon where it has none.
HICON program_icon();

// `text` cut to fit `field`, which keeps its terminating null.
void copy_into(wchar_t* field, std::size_t size, const std::string& text);

template <std::size_t size> void copy_into(wchar_t (&field)[size], const std::string& text) {
    copy_into(field, size, text);
}

} // namespace hull::notification_area
