// What the pages hear from the facts a backend reports, and the rules that follow from them:
// the theme's fan-out, the last window's exit, the check mark of a chosen item.
#include "generated_facility_context.h"

#include "hull/menu.h"
#include "hull/platform_events.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using hull::EventTarget;
using hull::platform::WindowState;
using nlohmann::json;

// One emitted event as the fixture records it. The defaulted equality lets whole lists be compared
// in a single EXPECT_EQ.
struct Heard {
    std::string event;
    EventTarget target;
    json payload;
    bool operator==(const Heard&) const = default;
};

// Lets gtest print a Heard that fails to match; the target kind is printed as its integer value.
std::ostream& operator<<(std::ostream& out, const Heard& heard) {
    return out << heard.event << " " << static_cast<int>(heard.target.kind) << ":"
               << heard.target.label << " " << heard.payload.dump();
}

// Windows whose single web view is labelled apart from the window, so that a rule reading one
// label for the other shows.
class SeparateLabels final : public FakePlatform {
  public:
    // Each window gets one web view, labelled with the window's label plus "-view" and paired with
    // the window's own label.
    std::vector<hull::platform::WebviewInfo> webviews() const override {
        std::vector<hull::platform::WebviewInfo> list;
        for (const auto& [label, state] : windows)
            list.push_back({label + "-view", label});
        return list;
    }
};

// Wires a PlatformEvents to the fake platform, a resource table and the window menus. Every
// emitted event is recorded in heard_, and exit requests are answered from exit_allowed_ and
// counted in exit_asked_. Two windows, "main" and "second", are open unless a test sets others.
class PlatformEventsTest : public testing::Test {
  protected:
    PlatformEventsTest() { platform_.windows = {{"main", {}}, {"second", {}}}; }

    // Returns everything heard so far and empties the list, so each check sees only the events
    // since the previous take.
    std::vector<Heard> take() { return std::exchange(heard_, {}); }

    // Registers a check item in the resource table under the owner of the given web view and
    // stores the returned id on the node. Callers pass labels in the "main-view" form to match
    // SeparateLabels.
    std::shared_ptr<hull::MenuNode> make_check(const std::string& webview, bool checked) {
        auto node = std::make_shared<hull::MenuNode>(hull::MenuNode::Kind::check);
        node->checked = checked;
        node->id = resources_.add(resources_.owner(webview), node).value();
        return node;
    }

    SeparateLabels platform_;
    hull::ResourceTable resources_;
    // Built from platform_, which is declared above it and so already exists.
    hull::WindowMenus menus_{platform_};
    std::vector<Heard> heard_;
    int exit_asked_ = 0;
    bool exit_allowed_ = true;
    // Declared last because it captures this and refers to platform_, menus_ and resources_, which
    // members are built in declaration order to provide.
    hull::PlatformEvents events_{
        [this](std::string_view event, const EventTarget& target, const json& payload) {
            heard_.push_back({std::string(event), target, payload});
        },
        platform_, menus_, resources_,
        [this] {
            ++exit_asked_;
            return exit_allowed_;
        }};
};

TEST_F(PlatformEventsTest, EachFactBecomesItsEventWithItsPayload) {
    using hull::DownloadProgress;
    using hull::FileDrag;
    using Stage = DownloadProgress::Stage;
    auto window = [](std::string label) { return EventTarget::window(std::move(label)); };
    struct Case {
        std::function<void(hull::PlatformEvents&)> report;
        Heard expected;
    };
    // Each case reports one fact and expects exactly one event. Window facts go to the window's
    // own label.
    const std::vector<Case> cases = {
        {[](auto& e) {
             e.window_resized("main", {800, 600});
         },
         {"hull://window-resized", window("main"), {{"width", 800}, {"height", 600}}}},
        {[](auto& e) {
             e.window_moved("second", {-20, 40});
         },
         {"hull://window-moved", window("second"), {{"x", -20}, {"y", 40}}}},
        {[](auto& e) { e.focus_changed("main", true); },
         {"hull://window-focus", window("main"), nullptr}},
        {[](auto& e) { e.focus_changed("main", false); },
         {"hull://window-blur", window("main"), nullptr}},
        {[](auto& e) {
             e.scale_changed("main", 1.5, {1200, 900});
         },
         {"hull://window-scale-factor-changed",
          window("main"),
          {{"scaleFactor", 1.5}, {"size", {{"width", 1200}, {"height", 900}}}}}},
        {[](auto& e) { e.close_requested("second"); },
         {"hull://window-close-requested", window("second"), nullptr}},
        {[](auto& e) {
             // Enter and drop carry both the paths and the position. Over carries only the
             // position, and leave carries nothing.
             e.file_drag("main", FileDrag{FileDrag::Phase::enter, {"/a", "/b"}, {3, 4}});
         },
         {"hull://drag-enter",
          window("main"),
          {{"paths", {"/a", "/b"}}, {"position", {{"x", 3}, {"y", 4}}}}}},
        {[](auto& e) {
             e.file_drag("main", FileDrag{FileDrag::Phase::over, {"/a"}, {5, 6}});
         },
         {"hull://drag-over", window("main"), {{"position", {{"x", 5}, {"y", 6}}}}}},
        {[](auto& e) {
             e.file_drag("main", FileDrag{FileDrag::Phase::drop, {"/a"}, {7, 8}});
         },
         {"hull://drag-drop",
          window("main"),
          {{"paths", {"/a"}}, {"position", {{"x", 7}, {"y", 8}}}}}},
        {[](auto& e) {
             e.file_drag("main", FileDrag{FileDrag::Phase::leave, {"/a"}, {7, 8}});
         },
         {"hull://drag-leave", window("main"), nullptr}},
        {[](auto& e) {
             // With a web view label, the event targets that web view. The started payload leaves
             // out the received count, and the absent path becomes null.
             e.download_changed("main", {Stage::started, "a.txt", std::nullopt, 12, 0, ""});
         },
         {"hull://download-started",
          EventTarget::webview("main"),
          {{"name", "a.txt"}, {"path", nullptr}, {"size", 12}}}},
        {[](auto& e) {
             // Without a label, the event goes to every page, and the unknown size becomes null.
             e.download_changed(std::nullopt,
                                {Stage::progress, "a.txt", "/d/a.txt", std::nullopt, 5, ""});
         },
         {"hull://download-progress",
          EventTarget::any(),
          {{"name", "a.txt"}, {"path", "/d/a.txt"}, {"received", 5}, {"size", nullptr}}}},
        {[](auto& e) {
             e.download_changed("main", {Stage::finished, "a.txt", "/d/a.txt", 9, 9, ""});
         },
         {"hull://download-finished",
          EventTarget::webview("main"),
          {{"name", "a.txt"}, {"path", "/d/a.txt"}, {"size", 9}}}},
        {[](auto& e) {
             // A failure reports the error text in place of the size.
             e.download_changed("main", {Stage::failed, "a.txt", std::nullopt, 9, 3, "cut short"});
         },
         {"hull://download-failed",
          EventTarget::webview("main"),
          {{"name", "a.txt"}, {"path", nullptr}, {"error", "cut short"}}}},
    };
    for (const Case& each : cases) {
        each.report(events_);
        // take() must hold exactly the expected event, so any extra event from a report fails the
        // case.
        EXPECT_EQ(take(), std::vector<Heard>{each.expected});
    }
}

TEST_F(PlatformEventsTest, TheDesktopsThemeReachesTheWindowsThatFollowItThenTheApplication) {
    WindowState fixed;
    fixed.theme_fixed = true;
    // "fixed" has its theme fixed and is skipped. The window events follow window order, and the
    // application event comes last.
    platform_.windows = {{"main", {}}, {"fixed", fixed}, {"second", {}}};
    events_.theme_changed(hull::Theme::dark);
    EXPECT_EQ(take(), (std::vector<Heard>{
                          {"hull://window-theme-changed", EventTarget::window("main"), "dark"},
                          {"hull://window-theme-changed", EventTarget::window("second"), "dark"},
                          {"hull://app-theme-changed", EventTarget::any(), "dark"}}));
}

TEST_F(PlatformEventsTest, AskingToCloseTheLastWindowAsksToEndTheApplication) {
    platform_.windows = {{"main", {}}};
    // With "main" as the only window, closing it also asks to end the application. With two
    // windows, as in the first test, only the window hears.
    events_.close_requested("main");
    EXPECT_EQ(take(), (std::vector<Heard>{
                          {"hull://window-close-requested", EventTarget::window("main"), nullptr},
                          {"hull://app-exit-requested", EventTarget::any(), nullptr}}));
}

TEST_F(PlatformEventsTest, TheLastWindowGoneEndsTheLoopWhenTheApplicationLetsIt) {
    struct Case {
        std::vector<std::string> left; // the windows still open
        // loop_ended is whether the loop had already ended, allowed is the application's answer,
        // asked is the expected number of exit requests, and ends is what window_destroyed should
        // return.
        bool loop_ended;
        bool allowed;
        int asked;
        bool ends;
    };
    // A window still open means nothing is asked. With no window left, the application is asked
    // once, and the loop ends only if it allows it. An ended loop asks nothing and does not end
    // again. That case comes last, because events_ is shared by all cases and is not rebuilt
    // between them.
    for (const Case& each : std::vector<Case>{{{"second"}, false, true, 0, false},
                                              {{}, false, true, 1, true},
                                              {{}, false, false, 1, false},
                                              {{}, true, true, 0, false}}) {
        // The platform's list shows the state after "main" has gone, and that state decides
        // whether the loop ends.
        platform_.windows.clear();
        for (const std::string& label : each.left)
            platform_.windows.emplace_back(label, WindowState{});
        exit_asked_ = 0;
        exit_allowed_ = each.allowed;
        if (each.loop_ended)
            events_.loop_ended();
        EXPECT_EQ(events_.window_destroyed("main"), each.ends);
        EXPECT_EQ(exit_asked_, each.asked);
        EXPECT_EQ(take(),
                  (std::vector<Heard>{
                      {"hull://window-destroyed", EventTarget::any(), {{"label", "main"}}}}))
            << "every page hears of it";
    }
}

TEST_F(PlatformEventsTest, QuitEndsTheApplicationWithoutAskingAnything) {
    platform_.windows = {{"main", {}}, {"second", {}}};
    // quit_chosen returns 0 and emits nothing.
    EXPECT_EQ(events_.quit_chosen(), 0);
    EXPECT_TRUE(take().empty());
    platform_.windows = {};
    EXPECT_FALSE(events_.window_destroyed("main")) << "the loop is already ending";
    // No exit request follows a quit either.
    EXPECT_EQ(exit_asked_, 0);
}

TEST_F(PlatformEventsTest, AGoneWindowsMenuBarIsForgotten) {
    auto bar = std::make_shared<hull::MenuNode>(hull::MenuNode::Kind::menu);
    auto item = make_check("main-view", false);
    ASSERT_TRUE(bar->insert(item, 0));
    ASSERT_TRUE(menus_.show("main", bar));
    // shown_item finds an item through the bar shown on that window, until the window is
    // destroyed.
    ASSERT_EQ(menus_.shown_item("main", item->id), item);
    events_.window_destroyed("main");
    EXPECT_EQ(menus_.shown_item("main", item->id), nullptr);
}

TEST_F(PlatformEventsTest, AChosenCheckItemOfTheWindowsPagesChangesItsMarkBeforeThePageHears) {
    // Registered under "main-view", which SeparateLabels ties to window "main".
    auto mine = make_check("main-view", false);
    auto others = make_check("second-view", true);
    // The item is looked up among the resources of the window's web view, and its check mark is
    // toggled.
    events_.menu_item_activated("main", mine->id);
    EXPECT_TRUE(mine->checked) << "found through the window's web view, not its label";
    // "second-view" belongs to another window, so this item keeps its mark, yet window "main"
    // still hears the activation with the item's id.
    events_.menu_item_activated("main", others->id);
    EXPECT_TRUE(others->checked) << "another window's item stays as it was";
    EXPECT_EQ(
        take(),
        (std::vector<Heard>{
            {"hull://menu-item-activated", EventTarget::window("main"), {{"id", mine->id}}},
            {"hull://menu-item-activated", EventTarget::window("main"), {{"id", others->id}}}}));
}

} // namespace
