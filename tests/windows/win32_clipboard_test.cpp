// The Windows backend's clipboard against the system's own: what another program put there is
// read as UTF-8, what the backend writes is Unicode text any program can paste.
#include "win32_backend_fixture.h"

#include <cstring>
#include <future>
#include <thread>

namespace {

using Win32Clipboard = Win32BackendTest;

// Puts `text` on the clipboard as another program would; an empty clipboard for none.
void put_as_another_program(const wchar_t* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    if (text) {
        std::size_t size = (wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(memory), text, size);
        GlobalUnlock(memory);
        EXPECT_TRUE(SetClipboardData(CF_UNICODETEXT, memory));
    }
    CloseClipboard();
}

std::wstring pasted_by_another_program() {
    EXPECT_TRUE(OpenClipboard(nullptr));
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// The backend's text; a failure to read fails the test.
std::optional<std::string> read_through(hull::platform::Clipboard& clipboard) {
    auto read = clipboard.read_text();
    EXPECT_TRUE(read) << read.error();
    return read ? *read : std::nullopt;
}

TEST_F(Win32Clipboard, ReadsAnotherProgramsTextAndWritesItsOwn) {
    put_as_another_program(L"from another \u270e\r\nprogram");
    EXPECT_EQ(read_through(*backend_),
              std::optional<std::string>("from another \xe2\x9c\x8e\r\nprogram"));

    ASSERT_TRUE(backend_->write_text("from the page \xe2\x9c\x93"));
    EXPECT_EQ(pasted_by_another_program(), L"from the page \u2713");
    EXPECT_EQ(read_through(*backend_), std::optional<std::string>("from the page \xe2\x9c\x93"));

    put_as_another_program(nullptr);
    EXPECT_EQ(read_through(*backend_), std::optional<std::string>());
}

TEST_F(Win32Clipboard, WaitsOutAnotherProgramHoldingTheClipboardOnlySoLong) {
    // Held open by another thread, as a busy program would, until the backend gave up.
    std::promise<void> opened, done;
    std::thread holder([&] {
        OpenClipboard(nullptr);
        opened.set_value();
        done.get_future().wait();
        CloseClipboard();
    });
    opened.get_future().wait();
    auto refused = backend_->write_text("x");
    done.set_value();
    holder.join();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the clipboard is held open by another program");
}

} // namespace
