// The window, web view and application commands that change things: what each decodes into
// for the backend, and the texts a page gets for arguments it should not have sent.
#include "builtin_facility_calls.h"

#include "hull/os.h"

#include <gtest/gtest.h>

namespace {

namespace change = hull::platform::window_change;

// The BuiltinFacilityCalls base supplies call, resolved, rejected, the recording platform_ and the
// list of opened windows used throughout. The gtest base turns it into a fixture.
class WindowChangeFacility : public BuiltinFacilityCalls, public ::testing::Test {
  protected:
    // "main" comes first, and it is the window a command acts on when no label is given, as
    // set_title shows below.
    void SetUp() override { platform_.windows = {{"main", {}}, {"second", {}}}; }

    // Returns the newest recorded change after checking that it went to the named window. std::get
    // throws if that change holds another variant type, and gtest reports the throw as a failure.
    template <class Change> const Change& last_change(const std::string& window) {
        EXPECT_FALSE(platform_.window_changes.empty());
        EXPECT_EQ(platform_.window_changes.back().first, window);
        return std::get<Change>(platform_.window_changes.back().second);
    }
};

TEST_F(WindowChangeFacility, DecodesEachChangeForTheNamedOrCallingWindow) {
    // With no label, the change lands on "main", and a successful command resolves to null.
    EXPECT_EQ(call("plugin:window|set_title", nlohmann::json{{"value", "Hi"}}), resolved(nullptr));
    EXPECT_EQ(last_change<change::Title>("main").text, "Hi");

    // The label routes the change to "second", and a fractional height such as 200.5 is kept as
    // sent.
    EXPECT_EQ(call("plugin:window|set_size",
                   nlohmann::json{{"label", "second"}, {"width", 300}, {"height", 200.5}}),
              resolved(nullptr));
    EXPECT_EQ(last_change<change::Size>("second").height, 200.5);

    // Empty arguments still record a SizeLimit, with no width, which the message describes as
    // lifting the limit.
    EXPECT_EQ(call("plugin:window|set_min_size", nlohmann::json::object()), resolved(nullptr));
    EXPECT_FALSE(last_change<change::SizeLimit>("main").width) << "no width lifts the limit";

    // One call carrying a minimum and a maximum records two SizeLimit changes, the min first and
    // then the max, each leaving the dimension it was not given empty.
    EXPECT_EQ(call("plugin:window|set_size_constraints",
                   nlohmann::json{{"minWidth", 100}, {"maxHeight", 900}}),
              resolved(nullptr));
    const auto& max = last_change<change::SizeLimit>("main");
    EXPECT_EQ(max.bound, change::SizeLimit::Bound::max);
    EXPECT_EQ(max.height, 900);
    EXPECT_FALSE(max.width);
    // The minimum is the change recorded just before the newest one.
    const auto& min = std::get<change::SizeLimit>(
        platform_.window_changes[platform_.window_changes.size() - 2].second);
    EXPECT_EQ(min.width, 100);
    EXPECT_FALSE(min.height);

    EXPECT_EQ(call("plugin:window|hide", nlohmann::json::object()), resolved(nullptr));
    const auto& hidden = last_change<change::Switch>("main");
    EXPECT_EQ(hidden.which, change::Switch::Which::visible);
    EXPECT_FALSE(hidden.on);

    // toggle_maximize reads the window's current state, so marking "main" maximised makes the
    // toggle record a Switch with on false.
    platform_.windows[0].second.maximized = true;
    EXPECT_EQ(call("plugin:window|toggle_maximize", nlohmann::json::object()), resolved(nullptr));
    EXPECT_FALSE(last_change<change::Switch>("main").on) << "a maximised window is restored";

    EXPECT_EQ(call("plugin:window|start_resize_dragging", nlohmann::json{{"value", "NorthWest"}}),
              resolved(nullptr));
    EXPECT_EQ(last_change<change::StartResizeDragging>("main").edge,
              change::StartResizeDragging::Edge::north_west);

    // A three-number colour gets alpha 255.
    EXPECT_EQ(call("plugin:window|set_background_color", nlohmann::json{{"value", {1, 2, 3}}}),
              resolved(nullptr));
    EXPECT_EQ(last_change<change::Background>("main").color, (hull::Color{1, 2, 3, 255}));

    // The theme is applied to each window in list order, so the newest change is the one for
    // "second", the last window.
    EXPECT_EQ(call("plugin:app|set_app_theme", nlohmann::json{{"value", "dark"}}),
              resolved(nullptr));
    EXPECT_EQ(last_change<change::ThemeChange>("second").theme, hull::Theme::dark)
        << "every window takes the application's theme";

    // exit records the code in ended_with instead of a window change.
    EXPECT_EQ(call("plugin:app|exit", nlohmann::json{{"code", 3}}), resolved(nullptr));
    EXPECT_EQ(platform_.ended_with, 3);
}

// Each bad call must be refused with exactly the decoder's text. Afterwards no change has been
// recorded and no window opened, so refusals happen before anything reaches the platform.
TEST_F(WindowChangeFacility, RefusesWhatAPageShouldNotSendWithTheDecodersTexts) {
    struct Case {
        const char* command;
        nlohmann::json args;
        std::string text;
    };
    // Another system's commands name the system they were called on.
    const std::string here = std::string(hull::os_name());
    // The limits shown are sizes from 1 to 100000, positions from -1000000 to 1000000, colour
    // parts from 0 to 255 and zoom from 0.2 to 10. A new label must be unused and 1 to 100 of the
    // allowed characters, and must not contain "-popup-". Moving or reparenting a web view is
    // refused because each window holds one, and a window URL with the javascript: scheme is
    // refused.
    const Case cases[] = {
        {"plugin:window|set_title",
         {{"label", "nowhere"}, {"value", "x"}},
         "window `nowhere` not found"},
        {"plugin:window|set_title",
         {{"value", 7}},
         "invalid args `value` for command `set_title`: invalid type: integer `7`, expected a "
         "string"},
        {"plugin:window|set_size",
         {{"width", 0}, {"height", 10}},
         "invalid args `width` for command `set_size`: expected a number from 1 to 100000"},
        {"plugin:window|set_size",
         {{"width", 10}, {"height", 1e9}},
         "invalid args `height` for command `set_size`: expected a number from 1 to 100000"},
        {"plugin:window|set_position",
         {{"x", 0}, {"y", -1e7}},
         "invalid args `y` for command `set_position`: expected a number from -1000000 to "
         "1000000"},
        {"plugin:window|start_resize_dragging",
         {{"value", "Up"}},
         "invalid args `value` for command `start_resize_dragging`: `Up` is not an edge: North, "
         "South, East, West, NorthEast, NorthWest, SouthEast or SouthWest"},
        {"plugin:window|set_background_color",
         {{"value", {1, 2, 300}}},
         "invalid args `value` for command `set_background_color`: expected integers from 0 to "
         "255, got integer `300`"},
        {"plugin:window|set_theme",
         {{"value", "blue"}},
         "invalid args `value` for command `set_theme`: expected \"light\", \"dark\" or null, got "
         "`blue`"},
        {"plugin:window|set_cursor_icon",
         {{"value", "url(evil)"}},
         "invalid args `value` for command `set_cursor_icon`: `url(evil)` is not a cursor name"},
        {"plugin:window|set_fullscreen_on_monitor",
         {{"monitor", 4u}},
         "invalid args `monitor` for command `set_fullscreen_on_monitor`: there is no monitor 4"},
        {"plugin:window|set_icon", {{"image", 99u}}, "resource 99 not found"},
        {"plugin:window|set_badge_label",
         {{"value", "3"}},
         "Command set_badge_label is not supported on " + here},
        {"plugin:app|set_dock_visibility",
         {{"visible", true}},
         "Command set_dock_visibility is not supported on " + here},
        {"plugin:app|exit",
         {{"code", 1.5}},
         "invalid args `code` for command `exit`: expected an integer exit code, got floating "
         "point `1.5`"},
        {"plugin:webview|set_webview_zoom",
         {{"value", 50}},
         "invalid args `value` for command `set_webview_zoom`: expected a zoom factor from 0.2 to "
         "10"},
        {"plugin:webview|set_webview_position",
         {{"x", 5}, {"y", 0}},
         "the web view `main` fills its window: a window holds one web view"},
        {"plugin:webview|reparent",
         {{"window", "second"}},
         "the web view `main` fills its window: a window holds one web view"},
        {"plugin:webview|create_webview_window",
         {{"label", "second"}},
         "invalid args `label` for command `create_webview_window`: a window labelled `second` "
         "exists"},
        {"plugin:webview|create_webview_window",
         {{"label", "main-popup-1"}},
         "invalid args `label` for command `create_webview_window`: `-popup-` is kept for the "
         "labels of the windows pages open"},
        {"plugin:webview|create_webview_window",
         {{"label", "a b"}},
         "invalid args `label` for command `create_webview_window`: a window label is 1 to 100 "
         "letters, digits, `-`, `_`, `/` or `:`"},
        {"plugin:window|create",
         {{"options", {{"label", "x"}, {"url", "javascript:alert(1)"}}}},
         "invalid args `url` for command `create`: a window shows the application's pages or a "
         "web address, not `javascript:`"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(call(each.command, each.args), rejected(each.text)) << each.command;
    // Checked after the whole loop, so no refused case can have left a change or an opened window
    // behind.
    EXPECT_TRUE(platform_.window_changes.empty());
    EXPECT_TRUE(opened.empty());
}

// Fields the page gives are copied into the WindowSettings passed to opened. Fields it leaves out
// take the configuration's defaults, so the height is 600 here. The new window is not recorded as
// a window change.
TEST_F(WindowChangeFacility, OpensTheWindowThePageAsksForWithItsSettings) {
    EXPECT_EQ(call("plugin:webview|create_webview_window", nlohmann::json{{"label", "third"},
                                                                          {"url", "second.html"},
                                                                          {"title", "Third"},
                                                                          {"width", 300},
                                                                          {"decorations", false},
                                                                          {"x", 10},
                                                                          {"y", 20}}),
              resolved(nullptr));
    ASSERT_EQ(opened.size(), 1u);
    const hull::WindowSettings& window = opened[0];
    EXPECT_EQ(window.label, "third");
    EXPECT_EQ(window.url, "second.html");
    EXPECT_EQ(window.title, "Third");
    EXPECT_EQ(window.width, 300);
    EXPECT_EQ(window.height, 600) << "the configuration's default";
    EXPECT_FALSE(window.decorations);
    EXPECT_EQ(window.x, 10);
    EXPECT_EQ(window.y, 20);
    EXPECT_FALSE(window.create);

    // Pads the list to 64 windows with copies labelled "more", which is the most the application
    // allows.
    platform_.windows.resize(64, {"more", {}});
    // At the limit, window|create is refused with the count in the text and opened keeps only the
    // earlier window.
    EXPECT_EQ(call("plugin:window|create", nlohmann::json{{"label", "one-more"}}),
              rejected("the application has 64 windows open: close one first"));
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace
