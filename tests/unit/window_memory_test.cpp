// Windows that remember their place: the profile's file, what is remembered of a window, and a
// remembered place that no monitor shows any more.
#include "hull/window_memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using hull::RememberedWindow;
using hull::platform::Monitor;
using hull::platform::Rect;

// Writing and then reading gives back an equal map, keeping a fractional or negative x. The
// damaged texts cover an empty file, the wrong top-level type, an entry that is not an object, a
// missing fullscreen, an x given as a string, an x of 1e300, a width of 0 and maximized given as a
// number; each must be refused.
TEST(RememberedWindows, TheFileTravelsUnchangedAndDamageIsRefused) {
    // Fields in order: x, y, width, height, maximized, fullscreen, matching the keys of the
    // damaged texts below.
    hull::RememberedWindows windows{{"main", {10.5, -20, 640, 480, true, false}},
                                    {"tools", {0, 0, 300, 200, false, true}}};
    auto read = hull::read_remembered_windows(hull::write_remembered_windows(windows));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, windows);

    const char* damaged[] = {
        "",
        "[]",
        "{\"main\": 1}",
        R"({"main": {"x": 1, "y": 2, "width": 3, "height": 4, "maximized": false}})",
        R"({"main": {"x": "1", "y": 2, "width": 3, "height": 4, "maximized": false, "fullscreen": false}})",
        R"({"main": {"x": 1e300, "y": 2, "width": 3, "height": 4, "maximized": false, "fullscreen": false}})",
        R"({"main": {"x": 1, "y": 2, "width": 0, "height": 4, "maximized": false, "fullscreen": false}})",
        R"({"main": {"x": 1, "y": 2, "width": 3, "height": 4, "maximized": 0, "fullscreen": false}})",
    };
    for (const char* text : damaged)
        EXPECT_FALSE(hull::read_remembered_windows(text)) << text;
}

// Values are divided by scale_factor and taken from two rectangles: the position comes from outer,
// (200,100)/2 = (100,50), and the size from inner, (1600,1200)/2 = (800,600).
TEST(RememberedWindows, AWindowIsRememberedInLogicalPixelsAndKeepsItsSizeWhenMaximised) {
    hull::WindowSettings settings;
    hull::platform::WindowState now;
    now.scale_factor = 2;
    now.outer = {{200, 100}, {1700, 1300}};
    now.inner = {{200, 160}, {1600, 1200}};
    EXPECT_EQ(hull::remembered_from(now, std::nullopt, settings),
              (RememberedWindow{100, 50, 800, 600, false, false}));

    // A maximised window keeps the earlier place (5,6,700,500) and only sets its maximized flag,
    // so un-maximising later returns to that size.
    now.maximized = true;
    EXPECT_EQ(hull::remembered_from(now, RememberedWindow{5, 6, 700, 500, false, false}, settings),
              (RememberedWindow{5, 6, 700, 500, true, false}));
    now.maximized = false;
    // With no earlier place, a fullscreen window is stored at 0,0 and takes its size from the
    // inner rectangle.
    now.fullscreen = true;
    EXPECT_EQ(hull::remembered_from(now, std::nullopt, settings),
              (RememberedWindow{0, 0, 800, 600, false, true}));
}

TEST(RememberedWindows, APlaceNoMonitorShowsComesBackOntoTheNearest) {
    // Each monitor has a name, its full rectangle, its work area and a scale. The left monitor's
    // work area is 1000 high, not 1024.
    const std::vector<Monitor> monitors = {
        {"left", {{0, 0}, {1280, 1024}}, {{0, 0}, {1280, 1000}}, 1},
        {"right", {{1280, 0}, {1920, 1080}}, {{1280, 0}, {1920, 1080}}, 1},
    };
    struct Case {
        const char* name;
        RememberedWindow place;
        double x, y, width, height;
    };
    // "far right" is pulled back so its right edge meets the right monitor's: 1280 + 1920 - 800 =
    // 2400. "half off" stays at 2800 even though it ends at 3600, past 3200. A window larger than
    // the left work area is shrunk to 1280 by 1000 and placed at 0,0.
    const Case cases[] = {
        {"shown", {100, 100, 800, 600, false, false}, 100, 100, 800, 600},
        {"half off the right monitor's edge, its title on it",
         {2800, 500, 800, 600, false, false},
         2800,
         500,
         800,
         600},
        {"far right", {9000, 200, 800, 600, false, false}, 2400, 200, 800, 600},
        {"above the left monitor", {50, -3000, 800, 600, false, false}, 50, 0, 800, 600},
        {"below, larger than the left work area",
         {-500, 5000, 1500, 1200, false, false},
         0,
         0,
         1280,
         1000},
        {"left of everything", {-2000, 300, 800, 600, false, false}, 0, 300, 800, 600},
    };
    for (const Case& c : cases) {
        auto placed = hull::with_remembered_place(hull::WindowSettings{}, c.place, monitors);
        EXPECT_EQ(placed.x, c.x) << c.name;
        EXPECT_EQ(placed.y, c.y) << c.name;
        EXPECT_EQ(placed.width, c.width) << c.name;
        EXPECT_EQ(placed.height, c.height) << c.name;
    }
    // When the remembered place says maximised, center is cleared and maximized is set on the
    // result.
    hull::WindowSettings centred;
    centred.center = true;
    auto placed = hull::with_remembered_place(centred, {1, 2, 300, 200, true, false}, monitors);
    EXPECT_FALSE(placed.center);
    EXPECT_TRUE(placed.maximized);
}

class WindowMemoryFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture object's address makes the folder name distinct, and any leftover folder of
        // that name is removed first.
        folder_ = fs::temp_directory_path() /
                  ("solvane-windows-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(WindowMemoryFile, ADamagedFileIsSetAsideAndReplacedAtTheNextClose) {
    fs::path file = folder_ / "window-state.json";
    // Writes JSON that breaks off partway, so it cannot be parsed.
    std::ofstream(file) << "{\"main\": {\"x\": tru";
    testing::internal::CaptureStderr();
    // Constructing on the damaged file prints "cannot be read" to stderr, starts empty, and
    // renames the file to one with the "window-state.json.damaged-" prefix.
    hull::WindowMemory damaged(file);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
    EXPECT_FALSE(damaged.find("main"));
    EXPECT_FALSE(fs::exists(file));
    std::size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(folder_))
        kept += entry.path().filename().string().starts_with("window-state.json.damaged-");
    EXPECT_EQ(kept, 1u);

    // After remember, a fresh WindowMemory on the same path finds the entry, and no
    // "window-state.json.new" is left in the folder.
    damaged.remember("main", {1, 2, 300, 200, false, false});
    hull::WindowMemory again(file);
    EXPECT_EQ(again.find("main"), (RememberedWindow{1, 2, 300, 200, false, false}));
    EXPECT_FALSE(fs::exists(folder_ / "window-state.json.new"));
}

} // namespace
