// Menus a page makes, edits and shows, over a fake system that records what it was asked to
// show; with every refusal.
#include "builtin_facility_calls.h"

#include "hull/platform_events.h"

#include <gtest/gtest.h>

namespace {

using hull::platform::MenuView;
using nlohmann::json;
using Kind = MenuView::Kind;

// Fixture that sends menu commands as a page would and inspects what the fake platform was asked
// to show; it also builds the events bridge used to simulate a user choosing an item.
class MenuFacility : public testing::Test, public BuiltinFacilityCalls {
  protected:
    // Only the windows `main` and `second` exist, so a menu can be shown on both, and a command
    // naming any other window, such as `nowhere`, is refused.
    void SetUp() override { platform_.windows = {{"main", {}}, {"second", {}}}; }

    // Prefixes the command with `plugin:menu|`; by default the call comes from the page in window
    // `main`, and a test passes `{"other", 1, 1}` to speak as a different web view.
    Answer menu(const std::string& command, json args, hull::PageRef page = {"main", 1, 1}) {
        return call("plugin:menu|" + command, std::move(args), std::move(page));
    }
    // The id of a new node; fails the test when it is refused.
    json make(json args) {
        // Made through the page in `main`, so the id is known only to that page.
        Answer made = menu("new", std::move(args));
        // On a refusal the failure is recorded but the value is still returned, so the test goes
        // on and its later checks report too.
        EXPECT_TRUE(made.ok && made.value.is_number_unsigned()) << made;
        return made.value;
    }
    // The menu bar currently shown on a window, read from the fake platform.
    const MenuView& bar(const std::string& window = "main") {
        auto found = platform_.menu_bars.find(window);
        // Falls back to an empty view when no bar is shown, so callers can still read fields after
        // the failed expectation has been recorded; indexing its empty `items` must still be
        // guarded by an ASSERT.
        static const MenuView none;
        EXPECT_TRUE(found != platform_.menu_bars.end() && found->second) << window;
        return found != platform_.menu_bars.end() && found->second ? *found->second : none;
    }

    // Where the backend reports the user's choice of an item.
    hull::PlatformEvents platform_events_{
        [this](std::string_view event, const hull::EventTarget& target, const json& payload) {
            // Each activation the backend reports is emitted through the facility events, which is
            // how a check item's mark gets toggled in these tests.
            events().emit(event, target, payload);
        },
        platform_, window_menus(), resources(), [] { return false; }};
};

// `file` starts as [save]; append gives [save, copy]; inserting `wrap` at position 1 gives [save,
// wrap, copy], which is the order read back below.
TEST_F(MenuFacility, BuildsATreeAndReadsItBack) {
    json save = make({{"kind", "item"}, {"text", "Save"}, {"accelerator", "CmdOrCtrl+S"}});
    json wrap = make({{"kind", "check"}, {"text", "Wrap"}, {"checked", true}});
    json copy = make({{"kind", "predefined"}, {"item", "copy"}});
    json file = make({{"kind", "submenu"}, {"text", "File"}, {"items", {save}}});
    json bar_id = make({{"kind", "menu"}, {"items", {file}}});
    EXPECT_EQ(menu("append", {{"rid", file}, {"items", {copy}}}), resolved(nullptr));
    EXPECT_EQ(menu("insert", {{"rid", file}, {"items", {wrap}}, {"position", 1u}}),
              resolved(nullptr));

    // A predefined item is read back with a text taken from its item name (`copy` gives "Copy")
    // and with no `enabled` field; only the check item carries `checked`.
    EXPECT_EQ(menu("items", {{"rid", file}}),
              resolved(json::array({
                  {{"id", save}, {"kind", "item"}, {"text", "Save"}, {"enabled", true}},
                  {{"id", wrap},
                   {"kind", "check"},
                   {"text", "Wrap"},
                   {"enabled", true},
                   {"checked", true}},
                  {{"id", copy}, {"kind", "predefined"}, {"text", "Copy"}, {"item", "copy"}},
              })));
    // `get` on the top menu finds `wrap` two levels down, inside `file`.
    EXPECT_EQ(menu("get", {{"rid", bar_id}, {"id", wrap}}).value["text"], "Wrap")
        << "found anywhere inside the menu";
    // Asking a submenu for an id that is not inside it resolves to null rather than refusing.
    EXPECT_EQ(menu("get", {{"rid", file}, {"id", bar_id}}), resolved(nullptr));
    // Removing by position answers the removed id, leaving [wrap, copy].
    EXPECT_EQ(menu("remove_at", {{"rid", file}, {"position", 0u}}), resolved(save));
    // A position past the end resolves to null instead of being refused.
    EXPECT_EQ(menu("remove_at", {{"rid", file}, {"position", 5u}}), resolved(nullptr));
    // Leaves [wrap]; `copy` and `save` are now free to be added again.
    EXPECT_EQ(menu("remove", {{"rid", file}, {"item", copy}}), resolved(nullptr));
    // Prepend keeps the given order, giving [copy, save, wrap]: three items with `copy` first.
    EXPECT_EQ(menu("prepend", {{"rid", file}, {"items", {copy, save}}}), resolved(nullptr));
    EXPECT_EQ(menu("items", {{"rid", file}}).value.size(), 3u);
    EXPECT_EQ(menu("items", {{"rid", file}}).value[0]["id"], copy);
}

// A shown bar mirrors later edits to its nodes, and it keeps being shown and updated after the
// menu's own id is closed.
TEST_F(MenuFacility, ShowsMenuBarsThatFollowEditsAndOutliveTheirIds) {
    json item = make({{"kind", "item"}, {"text", "Open"}});
    json submenu = make({{"kind", "submenu"}, {"text", "File"}, {"items", {item}}});
    json bar_id = make({{"kind", "menu"}, {"items", {submenu}}});
    // With no `window` argument the bar goes to the calling page's window, `main`.
    EXPECT_EQ(menu("set_as_window_menu", {{"rid", bar_id}}), resolved(nullptr));
    ASSERT_EQ(bar().items.size(), 1u);
    EXPECT_EQ(bar().items[0].kind, Kind::submenu);
    // The shown view carries each node's id, so a view entry can be matched to the id the page was
    // given.
    EXPECT_EQ(bar().items[0].items[0].id, item.get<std::uint32_t>());

    // Update count taken before the edits, so that each edit can be counted.
    auto updates = platform_.menu_bar_updates;
    EXPECT_EQ(menu("set_text", {{"rid", item}, {"text", "Open…"}}), resolved(nullptr));
    EXPECT_EQ(menu("set_enabled", {{"rid", item}, {"enabled", false}}), resolved(nullptr));
    EXPECT_EQ(menu("set_accelerator", {{"rid", item}, {"accelerator", "Ctrl+O"}}),
              resolved(nullptr));
    // Three edits, three updates: the platform is asked to redraw after each one rather than once
    // at the end.
    EXPECT_EQ(platform_.menu_bar_updates, updates + 3) << "each edit is shown at once";
    const MenuView& open = bar().items[0].items[0];
    EXPECT_EQ(open.text, "Open…");
    EXPECT_FALSE(open.enabled);
    // "Ctrl+O" is parsed into the `ctrl` modifier and the key "O".
    EXPECT_EQ(open.accelerator, (hull::Accelerator{hull::Accelerator::ctrl, "O"}));
    EXPECT_EQ(menu("text", {{"rid", item}}), resolved("Open…"));
    EXPECT_EQ(menu("is_enabled", {{"rid", item}}), resolved(false));

    // Closing the bar's resource id does not take the bar off the window; edits to its items still
    // reach the view.
    EXPECT_EQ(call("plugin:resources|close", json{{"rid", bar_id}}), resolved(nullptr));
    EXPECT_EQ(menu("set_text", {{"rid", item}, {"text", "Open"}}), resolved(nullptr));
    EXPECT_EQ(bar().items[0].items[0].text, "Open") << "a shown menu stays until replaced";

    // A submenu set as the app menu shows its children as the top-level entries, so `item` is the
    // first entry of the bar on `second`.
    EXPECT_EQ(menu("set_as_app_menu", {{"rid", submenu}}), resolved(nullptr));
    EXPECT_EQ(bar("second").items[0].id, item.get<std::uint32_t>()) << "every window shows it";
    // The popup goes to the calling page's window, at the given whole-pixel position.
    EXPECT_EQ(menu("popup", {{"rid", submenu}, {"at", {{"x", 10}, {"y", 20}}}}), resolved(nullptr));
    ASSERT_EQ(platform_.popups.size(), 1u);
    EXPECT_EQ(platform_.popups[0].window, "main");
    EXPECT_EQ(platform_.popups[0].at, (hull::platform::Position{10, 20}));
}

// Activating a check item flips its mark; activating a plain item changes nothing; activations
// reported for an unknown window are ignored.
TEST_F(MenuFacility, ACheckItemTheUserActivatesChangesItsMark) {
    json wrap = make({{"kind", "check"}, {"text", "Wrap"}});
    json plain = make({{"kind", "item"}, {"text", "Plain"}});
    json shown = make({{"kind", "check"}, {"text", "Shown"}, {"checked", true}});
    json bar_id = make({{"kind", "menu"}, {"items", {shown}}});
    ASSERT_TRUE(menu("set_as_window_menu", {{"rid", bar_id}}).ok);
    // `shown` is closed before it is activated, yet the activation still reaches the node the bar
    // displays.
    EXPECT_EQ(call("plugin:resources|close", json{{"rid", shown}}), resolved(nullptr));
    for (const json& id : {wrap, plain, shown})
        platform_events_.menu_item_activated("main", id.get<hull::ResourceId>());
    // `wrap` was never shown in a bar, yet an activation reported for `main` still flips it from
    // unchecked to checked.
    EXPECT_EQ(menu("is_checked", {{"rid", wrap}}), resolved(true)) << "a context menu's item";
    // `shown` started checked, and its activation turned the displayed mark off.
    EXPECT_FALSE(bar().items[0].checked) << "the bar's item, closed but shown";
    // `other` is not one of the fixture's windows, so this activation must not flip `wrap` back.
    platform_events_.menu_item_activated("other", wrap.get<hull::ResourceId>());
    EXPECT_EQ(menu("is_checked", {{"rid", wrap}}), resolved(true)) << "not another window's";
}

TEST_F(MenuFacility, BuildsTheDefaultMenuOfPredefinedItems) {
    // Takes no arguments and answers the id of the new top menu.
    Answer made = menu("create_default", json::object());
    ASSERT_TRUE(made.ok) << made;
    Answer top = menu("items", {{"rid", made.value}});
    std::vector<std::string> titles;
    for (const json& submenu : top.value)
        titles.push_back(submenu["text"]);
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "View", "Window", "Help"}));
    // Index 1 of the top level is the `Edit` submenu, per the titles above.
    Answer edit = menu("items", {{"rid", top.value[1]["id"]}});
    std::vector<std::string> items;
    for (const json& item : edit.value)
        items.push_back(item["item"]);
    EXPECT_EQ(items, (std::vector<std::string>{"undo", "redo", "separator", "cut", "copy", "paste",
                                               "selectAll"}));
    // Both commands resolve to null here, with nothing further checked on this fake platform.
    for (const char* other : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"})
        EXPECT_EQ(menu(other, {{"rid", made.value}}), resolved(nullptr)) << other;
}

// Every refusal answers its exact text, leaves the menus unchanged, and never shows a bar.
TEST_F(MenuFacility, RefusesWhatCannotBeAMenuWithAClearText) {
    json item = make({{"kind", "item"}, {"text", "Plain"}});
    json held = make({{"kind", "item"}, {"text", "Held"}});
    json submenu = make({{"kind", "submenu"}, {"text", "Sub"}, {"items", {held}}});
    json outer = make({{"kind", "submenu"}, {"text", "Outer"}, {"items", {submenu}}});
    json whole = make({{"kind", "menu"}});
    json theirs = make({{"kind", "item"}});
    // A node made by another web view, used to show that its id is not found from `main`.
    Answer other = menu("new", {{"kind", "item"}}, {"other", 1, 1});
    // Renders an id exactly as it appears in refusal texts.
    auto id = [](const json& value) { return value.dump(); };
    // Builds the wording used for argument errors, which names the argument key and the command.
    auto bad = [](const char* command, const char* key, const std::string& detail) {
        return rejected("invalid args `" + std::string(key) + "` for command `" + command +
                        "`: " + detail);
    };
    // Structural refusals include putting a held item into a second menu, adding a whole menu as
    // an item, and nesting a submenu inside one of its own descendants or itself; `insert` at
    // position 2 is refused when the submenu holds 1 item.
    const struct {
        const char* command;
        json args;
        Answer expected;
    } cases[] = {
        {"new",
         {{"kind", "toolbar"}},
         bad("new", "kind",
             "unknown menu kind `toolbar`; the kinds are `menu`, `submenu`, `item`, `check`, "
             "`icon`, `predefined`")},
        {"new",
         {{"kind", "predefined"}, {"item", "print"}},
         bad("new", "item",
             "unknown predefined item `print`; the items are `separator`, `copy`, `cut`, "
             "`paste`, `selectAll`, `undo`, `redo`, `minimize`, `maximize`, `fullscreen`, "
             "`closeWindow`, `quit`, `about`")},
        {"new",
         {{"kind", "item"}, {"accelerator", "Ctrl+Banana"}},
         bad("new", "accelerator", "unknown key `Banana` in accelerator `Ctrl+Banana`")},
        {"new", {{"kind", "icon"}}, bad("new", "icon", "an icon item needs an image")},
        {"new",
         {{"kind", "icon"}, {"icon", item}},
         rejected("resource " + id(item) + " is a menu item, not an image")},
        {"new",
         {{"kind", "item"}, {"enabled", "yes"}},
         bad("new", "enabled", "invalid type: string \"yes\", expected true or false")},
        {"new",
         {{"kind", "menu"}, {"items", {held}}},
         rejected("menu item " + id(held) + " is already in a menu")},
        {"append",
         {{"rid", item}, {"items", {held}}},
         rejected("menu item " + id(item) + " holds no items")},
        {"append",
         {{"rid", submenu}, {"items", {whole}}},
         rejected("menu " + id(whole) + " cannot be an item; make a submenu to hold items")},
        {"append",
         {{"rid", submenu}, {"items", {outer}}},
         rejected("submenu " + id(outer) + " cannot go inside submenu " + id(submenu) +
                  ", which it holds")},
        {"append",
         {{"rid", submenu}, {"items", {submenu}}},
         rejected("submenu " + id(submenu) + " cannot go inside itself")},
        {"append",
         {{"rid", submenu}, {"items", {other.value}}},
         rejected("resource " + id(other.value) + " not found")},
        {"insert",
         {{"rid", submenu}, {"items", {item}}, {"position", 2u}},
         rejected("position 2 is past the 1 items of menu " + id(submenu))},
        {"remove",
         {{"rid", submenu}, {"item", item}},
         rejected("menu item " + id(item) + " is not in menu " + id(submenu))},
        {"is_checked", {{"rid", item}}, rejected("menu item " + id(item) + " is not a check item")},
        {"set_checked",
         {{"rid", item}, {"checked", true}},
         rejected("menu item " + id(item) + " is not a check item")},
        {"set_icon",
         {{"rid", item}, {"icon", nullptr}},
         rejected("menu item " + id(item) + " is not an icon item")},
        {"set_accelerator",
         {{"rid", item}, {"accelerator", "Ctrl+Ctrl+A"}},
         bad("set_accelerator", "accelerator", "accelerator `Ctrl+Ctrl+A` names a modifier twice")},
        {"set_as_window_menu",
         {{"rid", item}},
         rejected("menu item " + id(item) + " is not a menu")},
        {"set_as_window_menu",
         {{"rid", whole}, {"window", "nowhere"}},
         rejected("window `nowhere` not found")},
        {"popup",
         {{"rid", whole}, {"at", {{"x", 1.5}, {"y", 2}}}},
         bad("popup", "at", "invalid value: map, expected a position {x, y} in whole pixels")},
        {"text", {{"rid", 999999u}}, rejected("resource 999999 not found")},
        {"items",
         {{"rid", "one"}},
         bad("items", "rid", "invalid type: string \"one\", expected a resource id")},
    };
    // The case's command and arguments are printed on failure, so the message identifies the
    // failing case.
    for (const auto& c : cases)
        EXPECT_EQ(menu(c.command, c.args), c.expected) << c.command << " " << c.args.dump();
    // `submenu` still holds only `held` after all the refused appends and inserts.
    EXPECT_EQ(menu("items", {{"rid", submenu}}).value.size(), 1u)
        << "a refused edit changes nothing";
    // The reverse of the `other.value` case: an id made by `main` is unknown to the page in
    // `other`.
    EXPECT_EQ(menu("text", {{"rid", theirs}}, {"other", 1, 1}),
              rejected("resource " + id(theirs) + " not found"))
        << "another web view's ids are unknown";
    // No case reached the display, including `set_as_window_menu` aimed at the missing window.
    EXPECT_TRUE(platform_.menu_bars.empty());
}

} // namespace
