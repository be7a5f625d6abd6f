// A remembered place on Windows: the place read from a window comes back as the same place when
// a window is made from it, including one that no monitor shows any more.
#include "win32_backend_fixture.h"

#include "hull/window_memory.h"

namespace {

using Win32RememberedWindow = Win32BackendTest;
using hull::RememberedWindow;

TEST_F(Win32RememberedWindow, AWindowMadeFromWhatWasRememberedIsWhereItWas) {
    const auto monitors = backend_->monitors();
    ASSERT_FALSE(monitors.empty());
    const RememberedWindow shown{120, 90, 640, 480, false, false};
    open(hull::with_remembered_place(another("shown"), shown, monitors));
    auto state = backend_->window_state("shown");
    ASSERT_TRUE(state);
    EXPECT_EQ(hull::remembered_from(*state, std::nullopt, main()), shown);

    // Far off every monitor: back into the nearest one's work area, whole.
    open(hull::with_remembered_place(another("lost"), {50000, 200, 640, 480, false, false},
                                     monitors));
    auto lost = backend_->window_state("lost");
    ASSERT_TRUE(lost);
    bool on_a_monitor = false;
    for (const auto& monitor : monitors)
        on_a_monitor = on_a_monitor || monitor.work_area.contains(lost->outer.position);
    EXPECT_TRUE(on_a_monitor) << lost->outer.position.x << ", " << lost->outer.position.y;
    EXPECT_EQ(lost->inner.size, (hull::platform::Size{640, 480}));
}

} // namespace
