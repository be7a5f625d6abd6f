// The page's changes to the Windows window: each applied through the backend, then read back
// as the page's calls read it (the window's state) and as the system shows it.
#include "win32_backend_fixture.h"

#include <functional>

namespace {

using Win32WindowChanges = Win32BackendTest;
namespace change = hull::platform::window_change;
using Which = change::Switch::Which;

// GetWindowLongW returns a signed LONG, so it is cast to DWORD to test the style flags as unsigned
// bits; the cases below read WS_THICKFRAME, WS_CAPTION and WS_POPUP from it.
DWORD style(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}
// The extended style, where the cases read WS_EX_TOPMOST and WS_EX_TOOLWINDOW.
DWORD extended(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
}

TEST_F(Win32WindowChanges, EachChangeReadsBackFromTheStateAndTheSystem) {
    HWND window = open(main());
    ASSERT_TRUE(window);
    using State = hull::platform::WindowState;
    // Each case pairs one change with two optional checks: one on the backend's reported
    // WindowState and one on what Win32 itself reports. A null check is skipped, as for skip
    // taskbar, which has no state check, and for closable and the theme, which have no system
    // check.
    struct Case {
        const char* name;
        hull::platform::WindowChange change;
        std::function<bool(const State&)> state;
        std::function<bool()> system;
    };
    // The cases run in order on one window, and several undo the one before: "restored" follows
    // "maximized", "windowed" follows "full screen" and "shown" follows "hidden". Reordering them
    // changes what is tested. The minimum of 700x500 comes after the resize to 640x480, so it
    // passes only if the limit grows the window.
    const Case cases[] = {
        {"title", change::Title{"Renamed"}, [](const State& s) { return s.title == "Renamed"; },
         [&] { return FindWindowW(L"hull-window", L"Renamed") == window; }},
        {"size", change::Size{640, 480},
         [](const State& s) {
             // inner is the client area, so 640x480 is the client size and not the frame's; the
             // system check reads the client rect to match.
             return s.inner.size == hull::platform::Size{640, 480};
         },
         [&] { return client_of(window).right == 640 && client_of(window).bottom == 480; }},
        {"position", change::Position{100, 120},
         [](const State& s) {
             return s.outer.position == hull::platform::Position{100, 120};
         },
         [&] {
             // The position applies to the outer frame, so the system check reads the window rect
             // rather than the client rect.
             RECT place;
             GetWindowRect(window, &place);
             return place.left == 100 && place.top == 120;
         }},
        {"limits", change::SizeLimit{change::SizeLimit::Bound::min, 700, 500},
         [](const State& s) { return s.inner.size.width >= 700 && s.inner.size.height >= 500; },
         [&] { return client_of(window).right >= 700; }},
        {"always on top", change::Switch{Which::always_on_top, true},
         [](const State& s) { return s.always_on_top; },
         [&] { return (extended(window) & WS_EX_TOPMOST) != 0; }},
        {"skip taskbar", change::Switch{Which::skip_taskbar, true}, nullptr,
         [&] { return (extended(window) & WS_EX_TOOLWINDOW) != 0; }},
        {"not resizable", change::Switch{Which::resizable, false},
         [](const State& s) { return !s.resizable; },
         [&] { return !(style(window) & WS_THICKFRAME); }},
        {"resizable", change::Switch{Which::resizable, true},
         [](const State& s) { return s.resizable; },
         [&] { return (style(window) & WS_THICKFRAME) != 0; }},
        {"maximized", change::Switch{Which::maximized, true},
         [](const State& s) { return s.maximized; }, [&] { return IsZoomed(window) != 0; }},
        {"restored", change::Switch{Which::maximized, false},
         [](const State& s) { return !s.maximized; }, [&] { return !IsZoomed(window); }},
        {"full screen", change::Switch{Which::fullscreen, true},
         [](const State& s) { return s.fullscreen; },
         [&] { return !(style(window) & WS_CAPTION); }},
        {"windowed", change::Switch{Which::fullscreen, false},
         [](const State& s) { return !s.fullscreen; },
         [&] { return (style(window) & WS_CAPTION) != 0; }},
        {"minimized", change::Switch{Which::minimized, true},
         [](const State& s) { return s.minimized; }, [&] { return IsIconic(window) != 0; }},
        {"unminimized", change::Switch{Which::minimized, false},
         [](const State& s) { return !s.minimized; }, [&] { return !IsIconic(window); }},
        {"hidden", change::Switch{Which::visible, false}, [](const State& s) { return !s.visible; },
         [&] { return !IsWindowVisible(window); }},
        {"shown", change::Switch{Which::visible, true}, [](const State& s) { return s.visible; },
         [&] { return IsWindowVisible(window) != 0; }},
        {"undecorated", change::Switch{Which::decorations, false},
         [](const State& s) { return !s.decorated; },
         [&] { return (style(window) & WS_POPUP) != 0; }},
        {"not closable", change::Switch{Which::closable, false},
         [](const State& s) { return !s.closable; }, nullptr},
        {"disabled", change::Switch{Which::enabled, false},
         [](const State& s) { return !s.enabled; }, [&] { return !IsWindowEnabled(window); }},
        {"dark", change::ThemeChange{hull::Theme::dark},
         [](const State& s) { return s.theme == hull::Theme::dark && s.theme_fixed; }, nullptr},
    };
    // ASSERT on the change stops the whole test at the first refused change, because every later
    // case assumes the earlier ones took effect.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(backend_->change_window("main", each.change));
        auto state = backend_->window_state("main");
        ASSERT_TRUE(state);
        if (each.state) {
            EXPECT_TRUE(each.state(*state));
        }
        if (each.system) {
            EXPECT_TRUE(each.system());
        }
    }
    // The page hears of its own changes.
    auto names = events_.event_names();
    // The resize, move and theme cases above are expected to have raised these events.
    EXPECT_NE(std::find(names.begin(), names.end(), "hull://window-resized"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "hull://window-moved"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "hull://window-theme-changed"), names.end());
}

TEST_F(Win32WindowChanges, AnUnknownWindowOrWebViewIsNamedAndTheCloseAsksThePageFirst) {
    HWND window = open(main());
    ASSERT_TRUE(window);
    auto unknown = backend_->change_window("nowhere", change::Title{"x"});
    ASSERT_FALSE(unknown);
    // The error names the missing label in backticks; change_webview reports a missing label with
    // the same pattern.
    EXPECT_EQ(unknown.error(), "window `nowhere` not found");
    auto no_webview = backend_->change_webview("nowhere", hull::platform::webview_change::Focus{});
    ASSERT_FALSE(no_webview);
    EXPECT_EQ(no_webview.error(), "web view `nowhere` not found");

    ASSERT_TRUE(backend_->change_window("main", change::Close{}));
    EXPECT_TRUE(IsWindow(window)) << "closing waits for the loop";
    // The loop stops once the window is destroyed or the queue is empty, so a close that never
    // completes cannot hang the test. Only the close-requested event is checked afterwards.
    MSG message;
    while (IsWindow(window) && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    auto names = events_.event_names();
    EXPECT_NE(std::find(names.begin(), names.end(), "hull://window-close-requested"), names.end());
}

} // namespace
