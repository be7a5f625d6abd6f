// What the Windows backend answers about its windows, read from real Win32 windows after the
// system or a test changed them.
#include "win32_backend_fixture.h"

#include "win32_desktop.h"

#include <functional>

namespace {

using Win32WindowState = Win32BackendTest;
using hull::platform::Rect;
using hull::platform::WindowState;

// Each case opens a new window from altered settings. The test checks the title and outer rect for
// every case, then runs the case's own expectations.
TEST_F(Win32WindowState, AnswersForEachWindowAsItWasCreated) {
    struct Case {
        const char* name;
        std::function<void(hull::WindowSettings&)> change;
        std::function<void(const WindowState&)> expect;
    };
    const std::vector<Case> cases{
        {"the defaults", [](hull::WindowSettings&) {},
         [](const WindowState& state) {
             // Unset settings give an 800x600 inner size at scale factor 1.0.
             EXPECT_EQ(state.inner.size, (hull::platform::Size{800, 600}));
             EXPECT_EQ(state.scale_factor, 1.0);
             EXPECT_EQ(state.theme, hull::Theme::light) << "the desktop's, unless set";
             EXPECT_TRUE(state.decorated && state.resizable && state.maximizable &&
                         state.minimizable && state.closable && state.visible && state.enabled);
             EXPECT_FALSE(state.minimized || state.maximized || state.fullscreen ||
                          state.always_on_top);
         }},
        {"fixed, undecorated, on top, dark",
         [](hull::WindowSettings& settings) {
             settings.resizable = false;
             settings.maximizable = false;
             settings.minimizable = false;
             settings.closable = false;
             settings.decorations = false;
             settings.always_on_top = true;
             settings.theme = hull::Theme::dark;
         },
         [](const WindowState& state) {
             EXPECT_FALSE(state.decorated || state.resizable || state.maximizable ||
                          state.minimizable || state.closable);
             EXPECT_TRUE(state.always_on_top);
             EXPECT_EQ(state.theme, hull::Theme::dark);
         }},
        {"hidden, maximised",
         [](hull::WindowSettings& settings) {
             settings.visible = false;
             settings.maximized = true;
         },
         [](const WindowState& state) {
             EXPECT_FALSE(state.visible);
             // The window was asked to be maximised while hidden, yet it must not report maximised
             // yet.
             EXPECT_FALSE(state.maximized) << "a hidden window is shown maximised only later";
         }},
        {"maximised", [](hull::WindowSettings& settings) { settings.maximized = true; },
         [](const WindowState& state) {
             EXPECT_TRUE(state.visible);
             EXPECT_TRUE(state.maximized);
         }},
    };
    int count = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // The counter gives each case its own label, window-1, window-2 and so on, so the windows
        // do not clash.
        hull::WindowSettings settings = another("window-" + std::to_string(++count));
        each.change(settings);
        HWND window = open(settings);
        ASSERT_TRUE(window);
        auto state = backend_->window_state(settings.label);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->title, settings.title);
        RECT outer;
        GetWindowRect(window, &outer);
        // rect_of converts the Win32 outer rect into the backend's Rect, and it must match what
        // window_state reports.
        EXPECT_EQ(state->outer, hull::win32_desktop::rect_of(outer));
        each.expect(*state);
    }
    // An unknown label gives an empty result rather than a state.
    EXPECT_FALSE(backend_->window_state("nowhere"));
}

TEST_F(Win32WindowState, AppliesTheSettingsThatHaveAWindowsMeaningAtCreation) {
    struct Case {
        const char* name;
        std::function<void(hull::WindowSettings&)> change;
        std::function<void(HWND, const WindowState&)> expect;
    };
    // The lambda returns the whole MONITORINFO for the window's nearest monitor: rcMonitor is the
    // full monitor and rcWork is the part left for windows.
    auto work_area = [](HWND window) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        return monitor;
    };
    const std::vector<Case> cases{
        {"full screen", [](hull::WindowSettings& settings) { settings.fullscreen = true; },
         [&](HWND window, const WindowState& state) {
             EXPECT_TRUE(state.fullscreen);
             EXPECT_FALSE(state.decorated);
             // Full screen covers the whole monitor, not just the work area, and is reported as
             // undecorated.
             EXPECT_EQ(state.outer, hull::win32_desktop::rect_of(work_area(window).rcMonitor));
         }},
        {"not focusable", [](hull::WindowSettings& settings) { settings.focusable = false; },
         [](HWND window, const WindowState& state) {
             // A window that may not take focus carries WS_EX_NOACTIVATE and neither reports focus
             // nor becomes the foreground window.
             EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
             EXPECT_FALSE(state.focused);
             EXPECT_NE(GetForegroundWindow(), window);
         }},
        {"kept inside the work area",
         [](hull::WindowSettings& settings) {
             // A position of 20000,20000 lies outside the work area. With prevent_overflow set,
             // the whole outer rect must end inside it, which is checked as the intersection being
             // equal to the outer rect.
             settings.x = settings.y = 20000;
             settings.prevent_overflow = true;
         },
         [&](HWND window, const WindowState&) {
             RECT outer, inside;
             GetWindowRect(window, &outer);
             RECT area = work_area(window).rcWork;
             EXPECT_TRUE(IntersectRect(&inside, &outer, &area) && EqualRect(&inside, &outer));
         }},
        {"shrunk to the work area less a margin",
         [](hull::WindowSettings& settings) {
             settings.width = settings.height = 20000;
             // The margin of 100,50 shrinks the oversized window to the work area less the margin,
             // placed at the area's top-left. For example, a 1920x1040 work area gives a 1820x990
             // outer rect at the area's origin.
             settings.prevent_overflow = hull::OverflowMargin{100, 50};
         },
         [&](HWND window, const WindowState&) {
             RECT outer;
             GetWindowRect(window, &outer);
             RECT area = work_area(window).rcWork;
             EXPECT_EQ(outer.right - outer.left, area.right - area.left - 100);
             EXPECT_EQ(outer.bottom - outer.top, area.bottom - area.top - 50);
             EXPECT_EQ(outer.left, area.left);
             EXPECT_EQ(outer.top, area.top);
         }},
        {"left where it overflows without the setting",
         [](hull::WindowSettings& settings) { settings.x = settings.y = 20000; },
         [](HWND window, const WindowState&) {
             RECT outer;
             GetWindowRect(window, &outer);
             // Without prevent_overflow, the requested x of 20000 is kept as it is.
             EXPECT_EQ(outer.left, 20000);
         }},
        {"kept at the bottom",
         [](hull::WindowSettings& settings) { settings.always_on_bottom = true; },
         [](HWND window, const WindowState&) {
             // Wine's windows on a bare X server do not keep a stacking order to read back, so
             // the window's answer to a move is read instead.
             WINDOWPOS raise{window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE};
             // The raise is sent straight to the window procedure, which must rewrite
             // hwndInsertAfter to HWND_BOTTOM.
             SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&raise));
             EXPECT_EQ(raise.hwndInsertAfter, HWND_BOTTOM);
             WINDOWPOS resize{window, HWND_TOP, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER};
             // This message carries SWP_NOZORDER, so its HWND_TOP must be left alone; only
             // requests that move the window in the order are redirected.
             SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&resize));
             EXPECT_EQ(resize.hwndInsertAfter, HWND_TOP) << "only a change of place in the order";
         }},
        {"free to rise without the setting", [](hull::WindowSettings&) {},
         [](HWND window, const WindowState&) {
             // Without always_on_bottom set, the same raise keeps HWND_TOP.
             WINDOWPOS raise{window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE};
             SendMessageW(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&raise));
             EXPECT_EQ(raise.hwndInsertAfter, HWND_TOP);
         }},
    };
    // Main stays open throughout, so each case's window is an additional one.
    ASSERT_TRUE(open(main()));
    int count = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        hull::WindowSettings settings = another("applied-" + std::to_string(++count));
        each.change(settings);
        HWND window = open(settings);
        ASSERT_TRUE(window);
        auto state = backend_->window_state(settings.label);
        ASSERT_TRUE(state);
        each.expect(window, *state);
    }
}

// The steps share one window and run in order. The final "restored" step expects the 40,30 500x400
// rect set by the first step, because restoring returns the window there.
TEST_F(Win32WindowState, FollowsWhatTheWindowBecomes) {
    HWND window = open(main());
    ASSERT_TRUE(window);
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<void(const WindowState&)> expect;
    };
    const std::vector<Step> steps{
        {"moved and resized",
         [&] { SetWindowPos(window, nullptr, 40, 30, 500, 400, SWP_NOZORDER); },
         [&](const WindowState& state) {
             EXPECT_EQ(state.outer, (Rect{{40, 30}, {500, 400}}));
             RECT client = client_of(window);
             POINT origin{0, 0};
             ClientToScreen(window, &origin);
             // inner is the client rect: its origin is converted to screen coordinates and its
             // size is the client size, so it excludes the frame.
             EXPECT_EQ(state.inner, (Rect{{origin.x, origin.y}, {client.right, client.bottom}}));
             EXPECT_LT(state.inner.size.width, 500) << "the frame is not part of the inner size";
         }},
        {"maximised", [&] { ShowWindow(window, SW_MAXIMIZE); },
         [](const WindowState& state) {
             EXPECT_TRUE(state.maximized);
             EXPECT_FALSE(state.minimized);
         }},
        {"minimised", [&] { ShowWindow(window, SW_MINIMIZE); },
         [](const WindowState& state) {
             EXPECT_TRUE(state.minimized);
             EXPECT_FALSE(state.maximized);
         }},
        {"restored from the task bar", [&] { ShowWindow(window, SW_RESTORE); },
         [](const WindowState& state) {
             EXPECT_FALSE(state.minimized);
             // The first SW_RESTORE takes the minimised window back to maximised, and the second
             // SW_RESTORE takes it back to its normal rect.
             EXPECT_TRUE(state.maximized) << "back to what it was before it was minimised";
         }},
        {"restored", [&] { ShowWindow(window, SW_RESTORE); },
         [](const WindowState& state) {
             EXPECT_FALSE(state.maximized);
             EXPECT_EQ(state.outer, (Rect{{40, 30}, {500, 400}}));
         }},
        {"retitled", [&] { SetWindowTextW(window, L"gr\u00fc\u00dfe"); },
         [](const WindowState& state) { EXPECT_EQ(state.title, "gr\u00fc\u00dfe"); }},
        {"on top", [&] { SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
         [](const WindowState& state) { EXPECT_TRUE(state.always_on_top); }},
        {"disabled", [&] { EnableWindow(window, FALSE); },
         [](const WindowState& state) { EXPECT_FALSE(state.enabled); }},
        {"hidden", [&] { ShowWindow(window, SW_HIDE); },
         [](const WindowState& state) { EXPECT_FALSE(state.visible); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        auto state = backend_->window_state("main");
        ASSERT_TRUE(state);
        step.expect(*state);
    }
}

TEST_F(Win32WindowState, AnUndecoratedWindowCoveringItsMonitorIsFullScreen) {
    hull::WindowSettings settings = another("bare");
    settings.decorations = false;
    HWND window = open(settings);
    ASSERT_TRUE(window);
    // The window starts undecorated but not full screen. Once it is moved and sized to cover
    // rcMonitor, it is reported as full screen, so this state follows the window's geometry.
    EXPECT_FALSE(backend_->window_state("bare")->fullscreen);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER);
    EXPECT_TRUE(backend_->window_state("bare")->fullscreen);
}

TEST_F(Win32WindowState, ListsWindowsAndWebViewsInCreationOrder) {
    ASSERT_TRUE(open(main()));
    ASSERT_TRUE(open(another("second")));
    // Windows are listed in the order they were opened.
    EXPECT_EQ(backend_->window_labels(), (std::vector<std::string>{"main", "second"}));
    auto webviews = backend_->webviews();
    ASSERT_EQ(webviews.size(), 2u);
    EXPECT_EQ(webviews[1].label, "second");
    EXPECT_EQ(webviews[1].window_label, "second");
    // Web view bounds are in the window's client coordinates, so the origin is 0,0 and the size is
    // the default 800x600.
    EXPECT_EQ(backend_->webview_bounds("main"), (Rect{{0, 0}, {800, 600}}))
        << "the web view fills its window's client area";
    EXPECT_FALSE(backend_->webview_bounds("nowhere"));
}

TEST_F(Win32WindowState, MaximisesAndRestoresOnlyAWindowThatMayBeMaximised) {
    hull::WindowSettings fixed = another("fixed");
    fixed.maximizable = false;
    ASSERT_TRUE(open(main()));
    ASSERT_TRUE(open(fixed));
    // Toggling twice maximises and then restores main. The "fixed" window is not maximisable, so
    // the toggle leaves it unmaximised.
    backend_->toggle_maximize("main");
    EXPECT_TRUE(backend_->window_state("main")->maximized);
    backend_->toggle_maximize("main");
    EXPECT_FALSE(backend_->window_state("main")->maximized);
    backend_->toggle_maximize("fixed");
    EXPECT_FALSE(backend_->window_state("fixed")->maximized);
    backend_->toggle_maximize("nowhere"); // nothing to do, and nothing breaks
}

} // namespace
