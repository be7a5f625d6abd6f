// The platform events the Windows backend emits from its windows' messages.
#include "win32_backend_fixture.h"

#include "hull/platform_events.h"

namespace {

using nlohmann::json;

class Win32WindowEvents : public Win32BackendTest {
  protected:
    // Main, with a second window open so that closing main is not the application's last.
    HWND open_main() {
        // Clearing the recorded events drops what opening both windows reported. Each test then
        // sees only the events its own actions cause.
        HWND window = open(main());
        EXPECT_TRUE(open(another("second")));
        events_.recorded_events.clear();
        return window;
    }

    // The events so far for main, as name and payload, and forgets all. What the second
    // window reports as the system activates it in turn is its own affair.
    std::vector<std::pair<std::string, json>> take_main_events() {
        std::vector<std::pair<std::string, json>> taken;
        // Events for the second window are skipped. Any other event must target main, and a
        // failure names the stray event.
        for (const auto& each : events_.recorded_events) {
            if (each.target == hull::EventTarget::window("second"))
                continue;
            EXPECT_EQ(each.target, hull::EventTarget::window("main")) << each.event;
            taken.emplace_back(each.event, each.payload);
        }
        events_.recorded_events.clear();
        return taken;
    }
};

using Events = std::vector<std::pair<std::string, json>>;

TEST_F(Win32WindowEvents, ReportsEachChangeOfSizeAndPositionOnce) {
    HWND window = open_main();
    ASSERT_TRUE(window);
    // SWP_NOSIZE moves the window without resizing it, so exactly one moved event is expected,
    // with the outer position 40,30.
    SetWindowPos(window, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(take_main_events(),
              (Events{{std::string(hull::window_moved_event), {{"x", 40}, {"y", 30}}}}));

    SetWindowPos(window, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client = client_of(window);
    // The resize payload is the client size, not the 500x400 outer size, which is why the client
    // rect is read back before comparing.
    EXPECT_EQ(take_main_events(), (Events{{std::string(hull::window_resized_event),
                                           {{"width", client.right}, {"height", client.bottom}}}}));

    SetWindowPos(window, nullptr, 40, 30, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    // The window already has this place and size, so the test requires that no event is raised at
    // all.
    EXPECT_EQ(take_main_events(), Events{}) << "nothing changed";

    SetWindowPos(window, nullptr, 60, 50, 600, 450, SWP_NOZORDER | SWP_NOACTIVATE);
    client = client_of(window);
    // When both place and size change, the resized event is expected before the moved event.
    EXPECT_EQ(take_main_events(),
              (Events{{std::string(hull::window_resized_event),
                       {{"width", client.right}, {"height", client.bottom}}},
                      {std::string(hull::window_moved_event), {{"x", 60}, {"y", 50}}}}));
}

TEST_F(Win32WindowEvents, ReportsFocusAndBlurFromActivation) {
    HWND window = open_main();
    ASSERT_TRUE(window);
    HWND second = FindWindowW(L"hull-window", L"second");
    // The second window was opened last, so it starts active. Activating main must then raise a
    // focus event with a null payload, and activating the second window must raise a blur event
    // for main.
    ASSERT_EQ(GetActiveWindow(), second) << "the window opened last is the active one";
    SetActiveWindow(window);
    EXPECT_EQ(take_main_events(), (Events{{std::string(hull::window_focus_event), nullptr}}));
    SetActiveWindow(second);
    EXPECT_EQ(take_main_events(), (Events{{std::string(hull::window_blur_event), nullptr}}));
}

TEST_F(Win32WindowEvents, TakesTheSuggestedSizeForANewScaleAndReportsIt) {
    HWND window = open_main();
    ASSERT_TRUE(window);
    RECT suggested{20, 10, 20 + 900, 10 + 700};
    // 144 DPI is 1.5 times the standard 96, hence the expected scaleFactor of 1.5. The suggested
    // rect spans 20,10 to 920,710, and the window must take it exactly as its outer rect.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_TRUE(EqualRect(&outer, &suggested));
    RECT client = client_of(window);
    auto events = take_main_events();
    ASSERT_FALSE(events.empty());
    // Only the last event is checked, because the resize may raise other events before the scale
    // event.
    EXPECT_EQ(events.back().first, hull::window_scale_factor_changed_event);
    EXPECT_EQ(events.back().second,
              (json{{"scaleFactor", 1.5},
                    {"size", {{"width", client.right}, {"height", client.bottom}}}}));
    // The web view controller's bounds must equal the new client rect after the scale change.
    EXPECT_TRUE(EqualRect(&runtime_.controller.bounds, &client)) << "the web view follows";
}

TEST_F(Win32WindowEvents, AClosedWindowAsksThenIsDestroyedAndEndsItsPages) {
    HWND window = open_main();
    ASSERT_TRUE(window);
    // SendMessageW delivers WM_CLOSE synchronously, so the window must already be destroyed when
    // the call returns.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    // What the second window, activated in main's place, reports is its own affair.
    std::vector<RecordingBackendEvents::PlatformEvent> reported;
    for (const auto& each : events_.recorded_events)
        if (each.target != hull::EventTarget::window("second"))
            reported.push_back(each);
    // Exactly two events are expected: a close request to main, then a destroyed event broadcast
    // to any target with the label as payload. The window's web view must also be ended, and only
    // the second window's label may remain.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0].event, hull::window_close_requested_event);
    EXPECT_EQ(reported[0].target, hull::EventTarget::window("main"));
    EXPECT_EQ(reported[1].event, hull::window_destroyed_event);
    EXPECT_EQ(reported[1].target, hull::EventTarget::any());
    EXPECT_EQ(reported[1].payload, (json{{"label", "main"}}));
    EXPECT_EQ(events_.webviews_ended, std::vector<std::string>{"main"});
    EXPECT_EQ(backend_->window_labels(), std::vector<std::string>{"second"});
}

TEST_F(Win32WindowEvents, AWindowThatMayNotCloseStaysAndSaysNothing) {
    hull::WindowSettings settings = another("fixed");
    settings.closable = false;
    HWND window = open(settings);
    ASSERT_TRUE(window);
    // Events are cleared after the window opens. The empty check then means WM_CLOSE raised
    // nothing at all, not even a close request.
    events_.recorded_events.clear();
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(events_.recorded_events.empty());
}

} // namespace
