// Tray icons a page makes and changes, over a fake tray that records what it shows; the
// configured icon, clicks and chosen menu items told to the pages; and every refusal.
#include "builtin_facility_calls.h"
#include "image_fixtures.h"

#include "hull/platform_events.h"

#include <gtest/gtest.h>

namespace {

using hull::platform::TrayButton;
using hull::platform::TrayLook;
using nlohmann::json;

// The icons the tray shows now, by id; an icon leaves when it is withdrawn.
class FakeTray final : public hull::platform::TrayIcons {
  public:
    // One record per icon: its latest look, the owner that clicks and menu events are raised
    // through, and how often its menu was reported changed.
    struct Shown {
        TrayLook look;
        hull::platform::TrayIconOwner* owner = nullptr;
        int menu_changes = 0;
    };
    std::map<std::string, Shown> shown;

    // Overwrites any record with the same id and hands back an Icon that updates that record.
    // Destroying the Icon erases the record, so shown holds only icons whose Icon is still alive.
    hull::Result<std::unique_ptr<hull::platform::TrayIcon>>
    add(std::string_view id, const TrayLook& look, hull::platform::TrayIconOwner& owner) override {
        shown[std::string(id)] = {look, &owner, 0};
        return std::unique_ptr<hull::platform::TrayIcon>(
            std::make_unique<Icon>(*this, std::string(id)));
    }

  private:
    class Icon final : public hull::platform::TrayIcon {
      public:
        Icon(FakeTray& tray, std::string id) : tray_(tray), id_(std::move(id)) {}
        ~Icon() override { tray_.shown.erase(id_); }
        void show(const TrayLook& look) override { tray_.shown.at(id_).look = look; }
        void menu_changed() override { ++tray_.shown.at(id_).menu_changes; }

      private:
        FakeTray& tray_;
        std::string id_;
    };
};

struct Emitted {
    std::string event;
    json payload;
    bool operator==(const Emitted&) const = default;
};

// A 1×1 image; its four bytes are the pixels the configured icon must show.
const hull::RgbaImage app_icon{{1, 2, 3, 4}, 1, 1};

// Made before the calls, which take the facility.
struct TrayParts {
    FakeTray tray;
    std::vector<Emitted> emitted;
    // The settings name the configured icon main with its tooltip and title. The sink records
    // every emitted event and requires that each one targets every page.
    std::unique_ptr<hull::Facility> made = hull::tray_facility(
        tray, hull::TrayIconSettings{"main", "Syncing", "Sync", false},
        std::make_shared<const hull::RgbaImage>(app_icon),
        [this](std::string_view event, const hull::EventTarget& target, const json& payload) {
            EXPECT_EQ(target, hull::EventTarget::any()) << "every page hears the tray";
            emitted.push_back({std::string(event), payload});
        });
    // A raw pointer, because the fixture's constructor moves made into BuiltinFacilityCalls; it
    // stays valid as long as that owner does.
    hull::Facility* facility = made.get();
};

// TrayParts is listed before BuiltinFacilityCalls, so its members are built before made is moved
// out of it.
class TrayFacility : public testing::Test, protected TrayParts, public BuiltinFacilityCalls {
  protected:
    // init must succeed, and after it the configured icon is already shown.
    TrayFacility() : BuiltinFacilityCalls(std::move(made)) {
        platform_.windows = {{"main", {}}};
        EXPECT_TRUE(facility->init(json()));
    }

    // The page defaults to page 1 of web view main; that matters for resources tied to a web view,
    // such as images.
    Answer tray_call(const std::string& command, json args, hull::PageRef page = {"main", 1, 1}) {
        return call("plugin:tray|" + command, std::move(args), std::move(page));
    }
    json make(const std::string& facility_name, json args) {
        Answer made_now = call("plugin:" + facility_name + "|new", std::move(args));
        EXPECT_TRUE(made_now.ok) << made_now;
        return made_now.value;
    }
    // Returns a static empty look when the icon is missing, so a failed lookup records a failure
    // without dereferencing end().
    const TrayLook& look(const std::string& id) {
        static const TrayLook none;
        auto found = tray.shown.find(id);
        EXPECT_NE(found, tray.shown.end()) << id << " is not shown";
        return found == tray.shown.end() ? none : found->second.look;
    }
};

TEST_F(TrayFacility, ShowsTheConfiguredIconFromTheStart) {
    const TrayLook& main = look("main");
    ASSERT_TRUE(main.icon);
    EXPECT_EQ(main.icon->pixels, app_icon.pixels);
    EXPECT_EQ(main.tooltip, "Syncing");
    EXPECT_EQ(main.title, "Sync");
    EXPECT_FALSE(main.menu_on_left_click);
    EXPECT_FALSE(main.has_menu);
    EXPECT_EQ(tray_call("get_by_id", {{"id", "main"}}), resolved("main"));
}

// Generated ids count up as tray-1, tray-2 and so on, skipping any id a page already chose.
// Removing an icon withdraws it: a later get_by_id resolves null, while other calls on it are
// rejected.
TEST_F(TrayFacility, MakesFindsAndWithdrawsIcons) {
    EXPECT_EQ(tray_call("new", {{"id", "extra"}, {"tooltip", "Hi"}, {"visible", false}}),
              resolved("extra"));
    EXPECT_EQ(look("extra").tooltip, "Hi");
    EXPECT_FALSE(look("extra").visible);
    EXPECT_FALSE(look("extra").icon) << "no icon given: none, not the application's";
    EXPECT_EQ(tray_call("new", {{"id", "extra"}}), rejected("tray icon `extra` already exists"));
    EXPECT_EQ(tray_call("new", json::object()), resolved("tray-1"));
    EXPECT_EQ(tray_call("new", {{"id", "tray-2"}}), resolved("tray-2"));
    EXPECT_EQ(tray_call("new", json::object()), resolved("tray-3")) << "a page's id is skipped";

    EXPECT_EQ(tray_call("remove_by_id", {{"id", "extra"}}), resolved(nullptr));
    EXPECT_FALSE(tray.shown.contains("extra")) << "removing withdraws it from the tray";
    EXPECT_EQ(tray_call("get_by_id", {{"id", "extra"}}), resolved(nullptr));
    EXPECT_EQ(tray_call("remove_by_id", {{"id", "extra"}}),
              rejected("tray icon `extra` not found"));
    EXPECT_EQ(tray_call("set_title", {{"id", "extra"}, {"title", "x"}}),
              rejected("tray icon `extra` not found"));
}

// The configured icon counts toward the limit: it and 15 made icons reach 16, and the 17th is
// refused.
TEST_F(TrayFacility, HoldsABoundedNumberOfIcons) {
    for (int made_count = 1; made_count < 16; ++made_count)
        ASSERT_TRUE(tray_call("new", json::object()).ok) << made_count;
    EXPECT_EQ(tray_call("new", json::object()),
              rejected("an application shows at most 16 tray icons"));
    EXPECT_EQ(tray.shown.size(), 16u);
}

// The cases apply to main in order, so later ones see the effects of earlier ones.
// set_icon_as_template keeps the pixels from set_icon_with_as_template, and set_temp_dir_path only
// has to leave the icon visible.
TEST_F(TrayFacility, SettersShowAtOnce) {
    struct Case {
        const char* command;
        json args;
        std::function<bool(const TrayLook&)> shows;
    };
    const Case cases[] = {
        {"set_tooltip", {{"tooltip", "Two new"}}, [](auto& l) { return l.tooltip == "Two new"; }},
        {"set_tooltip", {{"tooltip", nullptr}}, [](auto& l) { return l.tooltip.empty(); }},
        {"set_title", {{"title", "Mail"}}, [](auto& l) { return l.title == "Mail"; }},
        {"set_visible", {{"visible", false}}, [](auto& l) { return !l.visible; }},
        {"set_visible", {{"visible", true}}, [](auto& l) { return l.visible; }},
        {"set_show_menu_on_left_click",
         {{"onLeft", true}},
         [](auto& l) { return l.menu_on_left_click; }},
        {"set_icon", {{"icon", nullptr}}, [](auto& l) { return !l.icon; }},
        {"set_icon",
         {{"icon", json::binary(fixtures::png(1, 1, {9, 8, 7, 255}))}},
         [](auto& l) {
             return l.icon && l.icon->pixels == hull::Bytes{9, 8, 7, 255};
         }},
        {"set_icon_with_as_template",
         {{"icon", json::binary(fixtures::png(1, 1, {5, 5, 5, 255}))}, {"asTemplate", true}},
         [](auto& l) {
             return l.icon && l.icon->pixels == hull::Bytes{5, 5, 5, 255};
         }},
        {"set_icon_as_template",
         {{"asTemplate", true}},
         [](auto& l) {
             return l.icon && l.icon->pixels == hull::Bytes{5, 5, 5, 255};
         }},
        {"set_temp_dir_path", {{"path", "/tmp"}}, [](auto& l) { return l.visible; }},
    };
    for (const Case& c : cases) {
        json args = c.args;
        args["id"] = "main";
        EXPECT_EQ(tray_call(c.command, args), resolved(nullptr)) << c.command << args;
        EXPECT_TRUE(c.shows(look("main"))) << c.command << args;
    }
}

// An image made through the image facility belongs to the calling web view; the same id used from
// a page of web view other is refused.
TEST_F(TrayFacility, TakesAnImageOfTheCallingWebView) {
    json image =
        make("image", {{"rgba", json::binary({1, 1, 1, 1})}, {"width", 1u}, {"height", 1u}});
    EXPECT_EQ(tray_call("set_icon", {{"id", "main"}, {"icon", image}}), resolved(nullptr));
    EXPECT_EQ(look("main").icon->pixels, (hull::Bytes{1, 1, 1, 1}));
    Answer elsewhere = tray_call("set_icon", {{"id", "main"}, {"icon", image}}, {"other", 2, 1});
    EXPECT_FALSE(elsewhere.ok) << "another web view's image is not this page's";
}

// Only a menu may be attached; an item is refused. The tray reads the menu from its owner when it
// shows it, so a text change made after set_menu appears without another set_menu. A chosen item
// and each click become events, and position is left out when the click has none.
TEST_F(TrayFacility, OpensThePagesMenuAsItIsNowAndTellsWhatWasChosen) {
    json item = make("menu", {{"kind", "item"}, {"text", "Open"}});
    json menu = make("menu", {{"kind", "menu"}, {"items", {item}}});
    EXPECT_EQ(tray_call("set_menu", {{"id", "main"}, {"menu", item}}),
              rejected("menu item " + item.dump() + " is not a menu"));
    EXPECT_EQ(tray_call("set_menu", {{"id", "main"}, {"menu", menu}}), resolved(nullptr));
    EXPECT_TRUE(look("main").has_menu);
    EXPECT_EQ(tray.shown["main"].menu_changes, 1);

    ASSERT_TRUE(call("plugin:menu|set_text", json{{"rid", item}, {"text", "Open…"}}).ok);
    auto shown = tray.shown["main"].owner->menu();
    ASSERT_TRUE(shown && shown->items.size() == 1);
    EXPECT_EQ(shown->items[0].text, "Open…") << "the menu is read when the tray shows it";

    // The item's rid is the number the tray reports back when that item is chosen.
    tray.shown["main"].owner->menu_item_chosen(item.get<std::uint32_t>());
    tray.shown["main"].owner->clicked(TrayButton::right, hull::platform::Position{3, 4});
    tray.shown["main"].owner->clicked(TrayButton::left, std::nullopt);
    EXPECT_EQ(emitted,
              (std::vector<Emitted>{
                  {"hull://menu-item-activated", {{"id", item}}},
                  {"hull://tray-click",
                   {{"id", "main"}, {"button", "right"}, {"position", {{"x", 3}, {"y", 4}}}}},
                  {"hull://tray-click", {{"id", "main"}, {"button", "left"}}},
              }));

    // Setting the menu to null removes it both from the look and from what the owner returns.
    EXPECT_EQ(tray_call("set_menu", {{"id", "main"}, {"menu", nullptr}}), resolved(nullptr));
    EXPECT_FALSE(look("main").has_menu);
    EXPECT_FALSE(tray.shown["main"].owner->menu());
}

// Every case must fail. An empty error string means only the failure is checked, not the message.
// The tooltip is 1025 bytes, one more than the 1024 allowed.
TEST_F(TrayFacility, RefusesBadArguments) {
    const std::string long_text(1025, 'x');
    struct Case {
        const char* command;
        json args;
        const char* error;
    };
    const Case cases[] = {
        {"new",
         {{"id", 7}},
         "invalid args `id` for command `new`: invalid type: integer `7`, expected a text"},
        {"new", {{"id", ""}}, "invalid args `id` for command `new`: a tray icon's id is not empty"},
        {"new",
         {{"tooltip", long_text}},
         "invalid args `tooltip` for command `new`: longer than the 1024 bytes a tray text may "
         "have"},
        {"new",
         {{"icon", "icon.png"}},
         "invalid args `icon` for command `new`: invalid value: string \"icon.png\", expected an "
         "image id or an image file's bytes"},
        {"new", {{"icon", 999u}}, ""}, // no such image
        {"new",
         {{"visible", "yes"}},
         "invalid args `visible` for command `new`: invalid type: string \"yes\", expected true or "
         "false"},
        {"get_by_id", json::object(),
         "invalid args `id` for command `get_by_id`: command get_by_id missing required key id"},
        {"set_visible",
         {{"id", "main"}},
         "invalid args `visible` for command `set_visible`: command set_visible missing required "
         "key visible"},
        {"set_icon", {{"id", "main"}, {"icon", json::binary({1, 2, 3})}}, ""}, // not an image
    };
    for (const Case& c : cases) {
        Answer answer = tray_call(c.command, c.args);
        EXPECT_FALSE(answer.ok) << c.command << c.args;
        if (*c.error) {
            EXPECT_EQ(answer.value, c.error) << c.command << c.args;
        }
    }
    EXPECT_EQ(tray.shown.size(), 1u) << "nothing refused was made";
}

} // namespace
