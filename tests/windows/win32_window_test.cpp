// The Windows backend's window around a web view on test doubles of the runtime.
#include "fake_webview_runtime.h"

#include "generated_context.h"
#include "win32_backend.h"
#include "webview_runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class Win32Window : public ::testing::Test {
  protected:
    Win32Window() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // A fixed runtime folder holding the runtime's executable counts as a runtime present.
        fs::create_directories(runtime_folder_);
        std::ofstream(runtime_folder_ / "msedgewebview2.exe") << "";
        SetEnvironmentVariableW(hull::fixed_runtime_variable, runtime_folder_.wstring().c_str());
        backend_ = hull::make_win32_backend(
            context_, [](std::string_view, const hull::CallSender&, hull::ReplyChannel::Sink) {},
            runtime_.api());
    }
    ~Win32Window() override {
        backend_->release();
        doubles::run_queued_messages();
        SetEnvironmentVariableW(hull::fixed_runtime_variable, nullptr);
        fs::remove_all(runtime_folder_);
    }

    const hull::WindowSettings& main() const { return context_.config.app.windows.at(0); }

    static RECT client_of(HWND window) {
        RECT client;
        GetClientRect(window, &client);
        return client;
    }

    fs::path runtime_folder_ = fs::temp_directory_path() / "solvane-window-test-runtime";
    hull::AppContext context_ = solvane::generated::context();
    hull::WebviewSetup page_{{"a();"}, hull::Url::parse("https://app.example/").value()};
    doubles::FakeRuntime runtime_;
    std::unique_ptr<hull::Backend> backend_;
};

TEST_F(Win32Window, MainIsFilledByItsWebViewWhichFollowsItsSizeAndVisibility) {
    ASSERT_TRUE(backend_->create_window(main(), page_));
    HWND window = FindWindowW(L"hull-window", L"solvane");
    ASSERT_TRUE(window);
    RECT client = client_of(window);
    EXPECT_EQ(client.right - client.left, 800);
    EXPECT_EQ(client.bottom - client.top, 600);
    EXPECT_TRUE(EqualRect(&runtime_.controller.bounds, &client));
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0) << "the default window icon";
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(runtime_.log.back(), "navigate https://app.example/");

    SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    client = client_of(window);
    EXPECT_TRUE(EqualRect(&runtime_.controller.bounds, &client)) << "follows the new size";

    ShowWindow(window, SW_MINIMIZE);
    EXPECT_FALSE(runtime_.controller.visible) << "a minimised window's web view rests";
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(runtime_.controller.visible);
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(runtime_.controller.visible);
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(runtime_.controller.visible);

    int moves = runtime_.controller.moves;
    SetWindowPos(window, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_GT(runtime_.controller.moves, moves) << "pop-ups follow the window";

    backend_->release();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(runtime_.controller.closes, 1);
    EXPECT_TRUE(runtime_.all_released());
}

TEST_F(Win32Window, AWebViewThatCannotStartLeavesNoWindow) {
    runtime_.controller_result = E_ABORT;
    auto created = backend_->create_window(main(), page_);
    ASSERT_FALSE(created);
    EXPECT_TRUE(created.error().starts_with("failed to create the web view: ")) << created.error();
    EXPECT_FALSE(FindWindowW(L"hull-window", L"solvane"));
    EXPECT_TRUE(runtime_.all_released());
}

} // namespace
