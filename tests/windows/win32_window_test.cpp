// The Windows backend's window around a web view on test doubles of the runtime.
#include "win32_backend_fixture.h"

namespace {

using Win32Window = Win32BackendTest;

TEST_F(Win32Window, MainIsFilledByItsWebViewWhichFollowsItsSizeAndVisibility) {
    HWND window = open(main());
    ASSERT_TRUE(window);
    RECT client = client_of(window);
    // A new main window has the default 800x600 client area, and the web view controller's bounds
    // match it.
    EXPECT_EQ(client.right - client.left, 800);
    EXPECT_EQ(client.bottom - client.top, 600);
    EXPECT_TRUE(EqualRect(&runtime_.controller.bounds, &client));
    // The window class must carry the default window icon, so its icon handle is non-zero.
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0) << "the default window icon";
    EXPECT_TRUE(IsWindowVisible(window));
    // The last step of opening is navigating the web view to the page's address.
    EXPECT_EQ(runtime_.log.back(), "navigate https://app.example/");

    SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    client = client_of(window);
    EXPECT_TRUE(EqualRect(&runtime_.controller.bounds, &client)) << "follows the new size";

    ShowWindow(window, SW_MINIMIZE);
    // The controller's visibility follows the window: it is off when the window is minimised or
    // hidden, and on when the window is restored or shown.
    EXPECT_FALSE(runtime_.controller.visible) << "a minimised window's web view rests";
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(runtime_.controller.visible);
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(runtime_.controller.visible);
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(runtime_.controller.visible);

    int moves = runtime_.controller.moves;
    SetWindowPos(window, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // A move with no resize must still increase the controller's move count.
    EXPECT_GT(runtime_.controller.moves, moves) << "pop-ups follow the window";

    // Releasing the backend must destroy the window, close the controller exactly once and release
    // every runtime object.
    backend_->release();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(runtime_.controller.closes, 1);
    EXPECT_TRUE(runtime_.all_released());
}

TEST_F(Win32Window, AWebViewThatCannotStartLeavesNoWindow) {
    // Making the runtime's controller creation return E_ABORT makes window creation fail. The
    // error carries the fixed prefix, and no window, label, event or unreleased runtime object may
    // remain.
    runtime_.controller_result = E_ABORT;
    auto created = backend_->create_window(main(), page_);
    ASSERT_FALSE(created);
    EXPECT_TRUE(created.error().starts_with("failed to create the web view: ")) << created.error();
    EXPECT_FALSE(FindWindowW(L"hull-window", L"solvane"));
    EXPECT_TRUE(backend_->window_labels().empty());
    EXPECT_TRUE(events_.recorded_events.empty()) << "a window that never was neither closes";
    EXPECT_TRUE(runtime_.all_released());
}

TEST_F(Win32Window, DeliversToTheNamedWebViewsDocument) {
    HWND window = open(main());
    ASSERT_TRUE(window);
    runtime_.webview.load_new_document();
    // A page reference for an unknown label delivers nothing. One for main reaches the document
    // loaded just before it, wrapped in an event envelope that carries the payload as the json
    // string.
    backend_->deliver(hull::PageRef{"other", 0, 1}, "1");
    EXPECT_TRUE(runtime_.webview.received.empty());
    backend_->deliver(hull::PageRef{"main", 0, 1}, "2");
    EXPECT_EQ(runtime_.webview.received,
              std::vector<std::string>{R"({"hull":"event","json":"2"})"});
}

TEST_F(Win32Window, OpensTheInspectorOnlyWhereTheWindowAllowsIt) {
    hull::WindowSettings inspectable = another("inspectable");
    inspectable.devtools = true;
    ASSERT_TRUE(open(main()));
    ASSERT_TRUE(open(inspectable));
    // Main was opened without devtools, so the inspector is refused there, and an unknown label
    // gets a not-found error. Neither counts as an opening; only the inspectable window's toggle
    // does.
    auto refused = backend_->toggle_devtools("main");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "developer tools are not enabled for the web view `main`");
    auto unknown = backend_->toggle_devtools("nowhere");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "web view `nowhere` not found");
    EXPECT_EQ(runtime_.webview.devtools_opened, 0);
    EXPECT_TRUE(backend_->toggle_devtools("inspectable"));
    EXPECT_EQ(runtime_.webview.devtools_opened, 1);
}

} // namespace
