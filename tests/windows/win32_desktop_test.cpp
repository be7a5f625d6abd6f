// What the Windows backend tells about the screens and the pointer, checked against what the
// system itself reports.
#include "win32_backend_fixture.h"

#include "win32_desktop.h"

namespace {

using Win32Desktop = Win32BackendTest;
using hull::platform::Rect;

// The count must match SM_CMONITORS, and the primary's area starts at 0,0 with the primary
// screen's size and a scale of 1.0.
TEST_F(Win32Desktop, ListsTheMonitorsWithThePrimaryAtTheOrigin) {
    auto monitors = hull::win32_desktop::monitors();
    ASSERT_EQ(monitors.size(), static_cast<std::size_t>(GetSystemMetrics(SM_CMONITORS)));
    auto primary = hull::win32_desktop::primary_monitor();
    ASSERT_TRUE(primary);
    ASSERT_LT(*primary, monitors.size());
    const auto& screen = monitors[*primary];
    EXPECT_EQ(screen.area,
              (Rect{{0, 0}, {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}}));
    EXPECT_FALSE(screen.name.empty());
    EXPECT_EQ(screen.scale_factor, 1.0);
    for (const auto& monitor : monitors) {
        SCOPED_TRACE(monitor.name);
        // Each work area must start inside its monitor and be no wider or taller than it.
        EXPECT_TRUE(monitor.area.contains(monitor.work_area.position));
        EXPECT_LE(monitor.work_area.size.width, monitor.area.size.width);
        EXPECT_LE(monitor.work_area.size.height, monitor.area.size.height);
    }
}

// Compared index by index, so the backend must list monitors in the same order as win32_desktop.
TEST_F(Win32Desktop, TheBackendAnswersWithTheSystemsMonitors) {
    auto system = hull::win32_desktop::monitors();
    auto answered = backend_->monitors();
    ASSERT_EQ(answered.size(), system.size());
    for (std::size_t i = 0; i < system.size(); ++i) {
        EXPECT_EQ(answered[i].name, system[i].name);
        EXPECT_EQ(answered[i].area, system[i].area);
        EXPECT_EQ(answered[i].work_area, system[i].work_area);
    }
    EXPECT_EQ(backend_->primary_monitor(), hull::win32_desktop::primary_monitor());
}

TEST_F(Win32Desktop, FindsThePointerWhereItWasPut) {
    for (hull::platform::Position point :
         {hull::platform::Position{100, 200}, hull::platform::Position{7, 3}}) {
        ASSERT_TRUE(SetCursorPos(static_cast<int>(point.x), static_cast<int>(point.y)));
        // The backend must report exactly the position the cursor was put at, unscaled.
        EXPECT_EQ(backend_->cursor_position(), point);
    }
}

TEST_F(Win32Desktop, AWindowHasTheScaleOfTheMonitorItIsOn) {
    HWND window = open(main());
    ASSERT_TRUE(window);
    auto monitors = hull::win32_desktop::monitors();
    auto state = backend_->window_state("main");
    ASSERT_TRUE(state);
    const hull::platform::Monitor* holder = nullptr;
    // Takes the last monitor whose area contains the window's inner origin; a window outside every
    // monitor fails the assertion below.
    for (const auto& monitor : monitors)
        if (monitor.area.contains(state->inner.position))
            holder = &monitor;
    ASSERT_TRUE(holder);
    EXPECT_EQ(state->scale_factor, holder->scale_factor);
    // rect_of turns left, top, right, bottom into position and size: 110 - 10 gives width 100 and
    // 70 - 20 gives height 50.
    EXPECT_EQ(hull::win32_desktop::rect_of(RECT{10, 20, 110, 70}), (Rect{{10, 20}, {100, 50}}));
}

} // namespace
