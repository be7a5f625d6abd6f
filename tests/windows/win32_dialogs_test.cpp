// The system's file dialogs under Wine, answered from the keyboard as a user would.
#include "win32_dialogs.h"

#include "hull/windows_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Kind = hull::platform::FileDialogRequest::Kind;

// Once the dialog titled `title` shows, types `text` where its focus is, then presses `key`.
std::thread answer(std::wstring title, std::wstring text, WORD key) {
    // The thread owns copies of the title and text, since it outlives the call that started it.
    return std::thread([title = std::move(title), text = std::move(text), key] {
        HWND dialog = nullptr;
        // Polls up to 200 times at 50 ms, about ten seconds, for a window with the title; if none
        // shows, it returns without any input.
        for (int i = 0; i < 200 && !dialog; ++i, Sleep(50))
            dialog = FindWindowW(nullptr, title.c_str());
        if (!dialog)
            return;
        // The extra half second lets the dialog place its focus before the focused control is
        // looked up.
        Sleep(500);
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
        // Falls back to the dialog itself when its thread reports no focused window.
        HWND focus = info.hwndFocus ? info.hwndFocus : dialog;
        if (!text.empty())
            SendMessageW(focus, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        PostMessageW(focus, WM_KEYDOWN, key, 0);
        PostMessageW(focus, WM_KEYUP, key, 0);
    });
}

class Win32Dialogs : public ::testing::Test {
  protected:
    Win32Dialogs() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The process id in the name keeps concurrent test processes out of each other's folder.
        folder_ = fs::temp_directory_path() / ("dialogs-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder_);
        std::ofstream(folder_ / "note.txt") << "a note";
        // A visible plain window serves as the dialogs' owner.
        window_ = CreateWindowW(L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                200, nullptr, nullptr, nullptr, nullptr);
    }
    ~Win32Dialogs() override {
        DestroyWindow(window_);
        fs::remove_all(folder_);
    }

    using Chosen = hull::Result<std::optional<std::vector<std::string>>>;
    Chosen choose(const hull::platform::FileDialogRequest& request, const std::wstring& text,
                  WORD key) {
        // The simulated user must be started before choose_files, which shows the dialog on this
        // thread.
        std::thread user = answer(hull::widen(*request.title), text, key);
        std::optional<Chosen> chosen;
        hull::win32_dialogs::choose_files(window_, request, [&](Chosen got) { chosen = got; });
        user.join();
        // If the callback never ran, the result is a "no answer" error instead of an empty
        // optional.
        return chosen.value_or(Chosen(hull::Error{"no answer"}));
    }

    fs::path folder_;
    HWND window_ = nullptr;
};

bool same_path(const std::string& a, const fs::path& b) {
    // equivalent compares the files themselves, so differences in spelling of the same path do not
    // matter.
    return fs::equivalent(fs::path(hull::widen(a)), b);
}

TEST_F(Win32Dialogs, OpenAndSaveAnswerThePathsChosenAndCancelAnswersNone) {
    // Types the full path of the note into the focused box and accepts it with Enter.
    auto opened =
        choose({Kind::open_file, "Pick a note", {{"Text", {"txt"}}}, folder_.string(), {}},
               (folder_ / "note.txt").wstring(), VK_RETURN);
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(*opened);
    ASSERT_EQ((*opened)->size(), 1u);
    EXPECT_TRUE(same_path((**opened)[0], folder_ / "note.txt")) << (**opened)[0];

    auto cancelled =
        choose({Kind::open_file, "Cancel me", {}, folder_.string(), {}}, L"", VK_ESCAPE);
    ASSERT_TRUE(cancelled) << cancelled.error();
    EXPECT_FALSE(*cancelled);

    // A save with a default name accepted by Enter lands under that name in the starting folder.
    auto saved =
        choose({Kind::save, "Save the note", {}, folder_.string(), "saved.txt"}, L"", VK_RETURN);
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(*saved);
    EXPECT_EQ(fs::path(hull::widen((**saved)[0])).filename(), "saved.txt");
    EXPECT_EQ(fs::path(hull::widen((**saved)[0])).parent_path(), folder_);
}

} // namespace
