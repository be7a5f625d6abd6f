// Windows that pages open (`window.open`, links to a new window): popups owned by their opener's
// window, on test doubles of the runtime.
#include "win32_backend_fixture.h"

#include <algorithm>

namespace {

using doubles::NewWindowArgs;

// Turns on separate_views, after which each web view the backend makes for a popup is recorded in
// runtime_.views, apart from main's runtime_.webview.
class Win32Popups : public Win32BackendTest {
  protected:
    Win32Popups() { runtime_.separate_views = true; }

    // Main's page asks for a window; the request waits until the event loop has run.
    void request_from_main(NewWindowArgs& request) {
        // request_window only queues the backend's answer; running the queued messages lets it
        // open the popup and complete the request.
        runtime_.webview.request_window(request);
        doubles::run_queued_messages();
    }

    static std::wstring title_of(HWND window) {
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        return title;
    }
};

TEST_F(Win32Popups, AWindowOpenedByThePageIsAPopupOfItsOpenerThatTakesThePage) {
    HWND main_window = open(main());
    ASSERT_TRUE(main_window);
    NewWindowArgs request(L"https://app.example/other.html");
    request_from_main(request);

    // A popup's label is its opener's label, "-popup-" and a number; the number counts across the
    // backend, not per opener, as the nested test's main-popup-1-popup-2 shows.
    EXPECT_EQ(backend_->window_labels(), (std::vector<std::string>{"main", "main-popup-1"}));
    auto webviews = backend_->webviews();
    ASSERT_EQ(webviews.size(), 2u);
    EXPECT_EQ(webviews[1].label, "main-popup-1");
    // Popups use the hull-window class, so FindWindowW by class and address finds this one.
    HWND popup = FindWindowW(L"hull-window", L"https://app.example/other.html");
    ASSERT_TRUE(popup) << "titled with its address until its page names it";
    EXPECT_EQ(GetWindow(popup, GW_OWNER), main_window);
    EXPECT_TRUE(IsWindowVisible(popup));

    ASSERT_EQ(runtime_.views.size(), 1u);
    EXPECT_TRUE(request.window_given);
    // The request is given the popup's own view rather than left to the runtime, is marked
    // handled, and is deferred once and then completed.
    EXPECT_EQ(request.new_window, static_cast<ICoreWebView2*>(&runtime_.views[0].webview))
        << "the popup's own web view takes the page, which keeps its opener";
    EXPECT_TRUE(request.handled);
    EXPECT_EQ(request.deferrals, 1);
    EXPECT_TRUE(request.answered());
    EXPECT_EQ(std::count(runtime_.log.begin(), runtime_.log.end(), "environment"), 1)
        << "made in the opener's environment";
    EXPECT_EQ(std::count_if(runtime_.log.begin(), runtime_.log.end(),
                            [](const std::string& entry) { return entry.starts_with("navigate"); }),
              1)
        << "the popup does not navigate: the runtime shows the page's address in it";
    EXPECT_EQ(std::count(runtime_.log.begin(), runtime_.log.end(), "script a();"), 2)
        << "the page scripts in both";
    RECT client = client_of(popup);
    EXPECT_EQ(client.right - client.left, 800) << "the default size";
    EXPECT_EQ(client.bottom - client.top, 600);

    // The title follows the page: setting it on the popup's view replaces the address shown until
    // now.
    runtime_.views[0].webview.set_title(L"Other page");
    EXPECT_EQ(title_of(popup), L"Other page");

    // release must let go of every COM object of the fake runtime, those of popups included.
    backend_->release();
    EXPECT_TRUE(runtime_.all_released());
}

TEST_F(Win32Popups, OnlyTheWebsAddressesAndBlankPagesOpenAWindow) {
    struct Case {
        const wchar_t* address;
        const wchar_t* title; // of the window it opens, or none
    };
    // Only http, https, about:blank and an empty address open a window; a blank page has no
    // address to show, so it is titled with the app's name, solvane.
    const Case cases[] = {
        {L"http://app.example/", L"http://app.example/"},
        {L"https://elsewhere.example/page", L"https://elsewhere.example/page"},
        {L"about:blank", L"solvane"},
        {L"", L"solvane"},
        {L"file:///C:/Windows/win.ini", nullptr},
        {L"data:text/html,<p>hi</p>", nullptr},
        {L"javascript:alert(1)", nullptr},
        {L"ftp://files.example/", nullptr},
        {L"hull://localhost/index.html", nullptr},
    };
    ASSERT_TRUE(open(main()));
    std::size_t opened = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(hull::narrow(each.address));
        NewWindowArgs request(each.address);
        request_from_main(request);
        EXPECT_TRUE(request.handled) << "never a window of the runtime's own";
        EXPECT_TRUE(request.answered());
        // A window is given exactly for the cases with a title, and the label count grows by one
        // only then; after the fourth case, for example, there are five labels.
        EXPECT_EQ(request.window_given, each.title != nullptr);
        if (each.title)
            ++opened;
        EXPECT_EQ(backend_->window_labels().size(), 1 + opened);
    }
    // The first popup stays open while the later requests come in.
    EXPECT_TRUE(FindWindowW(L"hull-window", L"http://app.example/"));
    backend_->release();
    EXPECT_TRUE(runtime_.all_released());
}

TEST_F(Win32Popups, APopupTakesTheSizeItsPageAskedFor) {
    ASSERT_TRUE(open(main()));
    NewWindowArgs request(L"https://app.example/small", std::pair<UINT32, UINT32>{420, 300});
    request_from_main(request);
    HWND popup = FindWindowW(L"hull-window", L"https://app.example/small");
    ASSERT_TRUE(popup);
    // The asked-for size is in 96-DPI units and scaled by the window's DPI: at 144 DPI the scale
    // is 1.5, so 420 by 300 becomes 630 by 450.
    double scale = GetDpiForWindow(popup) / 96.0;
    RECT client = client_of(popup);
    EXPECT_EQ(client.right - client.left, static_cast<LONG>(420 * scale));
    EXPECT_EQ(client.bottom - client.top, static_cast<LONG>(300 * scale));
}

TEST_F(Win32Popups, APopupsPageMayCloseItsWindowAndTheOpenerStays) {
    ASSERT_TRUE(open(main()));
    NewWindowArgs request(L"https://app.example/other.html");
    request_from_main(request);
    HWND popup = FindWindowW(L"hull-window", L"https://app.example/other.html");
    ASSERT_TRUE(popup);

    // A close from main's page is ignored; one from the popup's page destroys its window, drops
    // its label, reports window_destroyed, closes its controller once and releases its view.
    runtime_.webview.close_window();
    EXPECT_TRUE(IsWindow(popup)) << "main's page may not close main";
    runtime_.views[0].webview.close_window();
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(backend_->window_labels(), std::vector<std::string>{"main"});
    EXPECT_TRUE(std::any_of(events_.recorded_events.begin(), events_.recorded_events.end(),
                            [](const auto& each) {
                                return each.event == hull::window_destroyed_event &&
                                       each.payload == nlohmann::json{{"label", "main-popup-1"}};
                            }));
    EXPECT_EQ(runtime_.views[0].controller.closes, 1);
    EXPECT_TRUE(runtime_.views[0].webview.released());
}

TEST_F(Win32Popups, APopupClosedWithCallsPendingDropsTheirReplies) {
    ASSERT_TRUE(open(main()));
    NewWindowArgs request(L"https://app.example/other.html");
    request_from_main(request);
    doubles::FakeWebview& popup = runtime_.views[0].webview;
    // A call from the popup's page reaches events_.calls with the popup as both its window and its
    // page's web view.
    popup.post(L"https://app.example/other.html", L"1:https://app.example\nKEY");
    ASSERT_EQ(events_.calls.size(), 1u);
    EXPECT_EQ(events_.calls[0].sender.window_label, "main-popup-1");
    EXPECT_EQ(events_.calls[0].sender.page.webview, "main-popup-1");

    // WM_CLOSE is posted, so the window closes only once the queued messages run.
    PostMessageW(FindWindowW(L"hull-window", L"https://app.example/other.html"), WM_CLOSE, 0, 0);
    doubles::run_queued_messages();
    ASSERT_EQ(backend_->window_labels(), std::vector<std::string>{"main"});
    // Answering the pending call and delivering to the gone popup's page afterwards must reach
    // nothing: the released view receives no message.
    events_.calls[0].answer(true, "null");
    backend_->deliver(hull::PageRef{"main-popup-1", 0, 0}, "1");
    doubles::run_queued_messages();
    EXPECT_TRUE(popup.received.empty());
    EXPECT_TRUE(popup.released());
}

TEST_F(Win32Popups, ARequestWhoseOpenerHasGoneOpensNothing) {
    HWND main_window = open(main());
    ASSERT_TRUE(main_window);
    NewWindowArgs request(L"https://app.example/other.html");
    // Called directly, without running the queue, so that main can be destroyed before the backend
    // answers.
    runtime_.webview.request_window(request);
    EXPECT_FALSE(request.answered()) << "waits for the event loop";
    // With the opener gone, the request is still completed and handled but given no window, and no
    // web view is made.
    DestroyWindow(main_window);
    doubles::run_queued_messages();
    EXPECT_TRUE(request.answered());
    EXPECT_TRUE(request.handled);
    EXPECT_FALSE(request.window_given);
    EXPECT_TRUE(backend_->window_labels().empty());
    EXPECT_TRUE(runtime_.views.empty());
}

TEST_F(Win32Popups, APopupsOwnPopupsAreLabelledAfterItAndCloseWithTheirOpeners) {
    HWND main_window = open(main());
    NewWindowArgs first(L"https://app.example/first");
    request_from_main(first);
    NewWindowArgs second(L"https://app.example/second");
    // The popup's own view asks for a window, and the new label is built on the popup's label.
    runtime_.views[0].webview.request_window(second);
    doubles::run_queued_messages();
    EXPECT_EQ(backend_->window_labels(),
              (std::vector<std::string>{"main", "main-popup-1", "main-popup-1-popup-2"}));
    HWND nested = FindWindowW(L"hull-window", L"https://app.example/second");
    ASSERT_TRUE(nested);
    EXPECT_EQ(GetWindow(nested, GW_OWNER),
              FindWindowW(L"hull-window", L"https://app.example/first"));

    // Destroying main destroys the windows it owns, and theirs in turn, as Win32 does for owned
    // windows; the backend then forgets every label and releases every view.
    DestroyWindow(main_window);
    EXPECT_FALSE(IsWindow(nested));
    EXPECT_TRUE(backend_->window_labels().empty());
    EXPECT_TRUE(runtime_.all_released());
}

} // namespace
