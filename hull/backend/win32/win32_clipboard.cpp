/*
 * Reads and writes Unicode text on the system clipboard, opening it afresh for each call with a
 * few retries. A scope guard closes it on every return after a successful open, and text passes
 * between UTF-8 and wide strings through narrow and widen.
 */
#include "win32_clipboard.h"

#include "hull/windows_text.h"

#include <cstring>

namespace hull::win32_clipboard {
namespace {

// Another program may hold the clipboard open for a moment; a few tries ride that out.
Status open(HWND owner) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (OpenClipboard(owner))
            return success();
        // Sleeps after every failed try, the last one too, so a held clipboard costs about 50 ms
        // before the error.
        Sleep(10);
    }
    return Error{"the clipboard is held open by another program"};
}

struct Opened {
    ~Opened() { CloseClipboard(); }
};

} // namespace

Result<std::optional<std::string>> read_text(HWND owner) {
    HULL_CHECK(open(owner));
    // Comes after the checked open, so only a clipboard that really opened gets closed.
    Opened opened;
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return std::optional<std::string>();
    const auto* wide = static_cast<const wchar_t*>(GlobalLock(data));
    if (!wide)
        return std::optional<std::string>();
    std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
    // wcsnlen is bounded by the block's size, so text without a terminator stops at the end of the
    // block; the block stays locked until narrow has copied it.
    std::string text = narrow(std::wstring_view(wide, wcsnlen(wide, limit)));
    GlobalUnlock(data);
    return std::optional<std::string>(std::move(text));
}

Status write_text(HWND owner, std::string_view text) {
    std::wstring wide = widen(text);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (!memory)
        return Error{"no memory for the clipboard's text"};
    void* target = GlobalLock(memory);
    std::memcpy(target, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    // The text is copied before opening, which keeps the clipboard held only briefly; a failed
    // open frees the block.
    if (Status opened = open(owner); !opened) {
        GlobalFree(memory);
        return opened;
    }
    Opened opened;
    // Emptying first makes this window the clipboard's owner, which SetClipboardData needs; on
    // success the system owns the block, so it is not freed.
    EmptyClipboard();
    if (!SetClipboardData(CF_UNICODETEXT, memory)) {
        GlobalFree(memory);
        return Error{"the clipboard refused the text"};
    }
    return success();
}

} // namespace hull::win32_clipboard
