/*
 * Gives the page native menus. It makes menu nodes as resources of the calling web view, edits
 * their items and attributes, and shows them as a window's menu bar, on every window, or as a
 * popup. Each command pairs a decoder, which reads and checks the payload without touching any
 * node, with a runner. The runner looks nodes up by id among the calling web view's resources,
 * changes them, and calls `refresh` on the window menus so the native menus show the change. Most
 * node commands decode through `on_node`, which reads `rid` first and reports the first failing
 * argument in order.
 */
#include "hull/args.h"
#include "hull/image.h"
#include "hull/menu.h"
#include "hull/platform/menus.h"
#include "hull/platform/windows.h"

#include "builtin_facilities.h"

#include <algorithm>

namespace hull {
namespace {

using Kind = MenuNode::Kind;
using platform::PredefinedItem;

// Joins the names of a table as a quoted, comma separated list: names `a` and `b` give "`a`, `b`".
std::string names_of(const auto& table) {
    std::string out;
    for (const auto& known : table)
        out += (out.empty() ? "`" : ", `") + std::string(known.name) + "`";
    return out;
}

// The entry of `table` named by the string under `key`; an unknown name is refused with the
// list of known ones ("unknown menu kind `x`; the kinds are ...").
template <class Table>
Result<const typename Table::value_type*>
read_named(const Payload& payload, args::Key key, std::string_view expected, std::string_view what,
           std::string_view plural, const Table& table) {
    HULL_TRY(name, args::string(payload, key, expected));
    // Names are compared exactly, and the first match in table order wins.
    auto found = std::find_if(table.begin(), table.end(),
                              [&](const auto& known) { return known.name == *name; });
    if (found == table.end())
        return args::invalid(key, "unknown " + std::string(what) + " `" + std::string(*name) +
                                      "`; the " + std::string(plural) + " are " + names_of(table));
    // The result points into `table`, which must outlive it. The tables passed here come from
    // `menu_kind_names` and `predefined_item_names`.
    return &*found;
}

// The menu node of that id among the calling web view's resources.
Result<std::shared_ptr<MenuNode>> node_of(ResourceId id, Call& call) {
    return call.platform.resources().get<MenuNode>(call.page.webview, id);
}

// `new`: the kind and what it sets.
struct NewArgs {
    // Options the page leaves out stay empty, so `new_node` can supply the defaults.
    Kind kind = Kind::normal;
    // Read only for predefined nodes; other kinds keep the separator default.
    PredefinedItem predefined = PredefinedItem::separator;
    std::optional<std::string> text;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    std::optional<Accelerator> accelerator;
    std::optional<ResourceId> icon;
    std::vector<ResourceId> items;
};

Result<NewArgs> read_new(const Payload& payload, std::string_view command) {
    NewArgs read;
    HULL_TRY(kind, read_named(payload, {command, "kind"}, "a menu kind", "menu kind", "kinds",
                              menu_kind_names()));
    read.kind = (*kind)->kind;
    HULL_TRY(text, args::optional_string(payload, {command, "text"}, "a text"));
    read.text = std::move(*text);
    // `enabled` and `checked` are read the same way. An absent key or null leaves the option
    // empty, and any other value must be a boolean.
    for (auto [key, flag] : {std::pair{"enabled", &read.enabled}, {"checked", &read.checked}}) {
        HULL_TRY(present, args::optional_value(payload, {command, key}));
        if (!*present || (*present)->is_null())
            continue;
        HULL_TRY(value, args::boolean(payload, {command, key}));
        *flag = *value;
    }
    HULL_TRY(accelerator,
             args::optional_string(payload, {command, "accelerator"}, "an accelerator"));
    // The accelerator is parsed while decoding, so a malformed one is refused before any node is
    // made, with the parser's error under `accelerator`.
    if (*accelerator) {
        auto parsed = parse_accelerator(**accelerator);
        if (!parsed)
            return args::invalid({command, "accelerator"}, parsed.error());
        read.accelerator = std::move(*parsed);
    }
    HULL_TRY(icon, args::optional_resource_id(payload, {command, "icon"}));
    read.icon = *icon;
    // The image is only named here; it is looked up when the node is made.
    if (read.kind == Kind::icon && !read.icon)
        return args::invalid({command, "icon"}, "an icon item needs an image");
    if (read.kind == Kind::predefined) {
        HULL_TRY(item, read_named(payload, {command, "item"}, "a predefined item",
                                  "predefined item", "items", predefined_item_names()));
        read.predefined = (*item)->item;
        // A predefined item without `text` takes the item's own text from the table.
        if (!read.text)
            read.text = std::string((*item)->text);
    }
    // `items` may be absent or null for no children; otherwise it must be a list of resource ids.
    HULL_TRY(present, args::optional_value(payload, {command, "items"}));
    if (*present && !(*present)->is_null()) {
        HULL_TRY(items, args::resource_id_list(payload, {command, "items"}));
        read.items = std::move(*items);
    }
    return read;
}

Result<std::shared_ptr<const RgbaImage>> icon_of(ResourceId id, Call& call) {
    HULL_TRY(image, call.platform.resources().get<Image>(call.page.webview, id));
    // The aliasing pointer points at the pixels but shares ownership of the whole image, so the
    // menu keeps the pixels alive even if the image leaves the resource table.
    return std::shared_ptr<const RgbaImage>(*image, &(*image)->pixels);
}

// Each of `ids` as a node of the calling web view, checked before anything changes.
Result<std::vector<std::shared_ptr<MenuNode>>> nodes_of(const std::vector<ResourceId>& ids,
                                                        Call& call) {
    std::vector<std::shared_ptr<MenuNode>> nodes;
    for (ResourceId id : ids) {
        // The first id that is not a node of the calling web view ends the lookup with its error.
        HULL_TRY(node, node_of(id, call));
        nodes.push_back(std::move(*node));
    }
    return nodes;
}

// `new`: the node as the page asks, with its icon and items found among the calling web view's.
Answer new_node(const NewArgs& args, Call& call) {
    // Defaults for what the page left out: empty text, enabled, unchecked. The icon and the items
    // are filled in below.
    NewMenuNode wanted{args.kind,
                       args.predefined,
                       args.text.value_or(""),
                       args.enabled.value_or(true),
                       args.checked.value_or(false),
                       args.accelerator,
                       nullptr,
                       {}};
    if (args.icon) {
        HULL_TRY(icon, icon_of(*args.icon, call));
        wanted.icon = std::move(*icon);
    }
    HULL_TRY(items, nodes_of(args.items, call));
    wanted.items = std::move(*items);
    // The node is made only after the icon and every item have been found, so a failed lookup
    // leaves no new resource behind.
    HULL_TRY(id, make_node(std::move(wanted), call.platform.resources(), call.page.webview,
                           call.platform.window_menus()));
    return nlohmann::json(*id);
}

// Every command on one node names it `rid`, and its other arguments follow. `Args` is made of
// the node's id and `values`, those arguments as read; the first refusal in that order is the
// answer.
template <class Args, class... Values>
Result<Args> on_node(const Payload& payload, std::string_view command, Result<Values>... values) {
    // A missing or invalid `rid` is reported before any other argument.
    HULL_TRY(id, args::resource_id(payload, {command, "rid"}));
    std::optional<Error> refused;
    // `[[maybe_unused]]` covers commands with no further arguments, where the fold below expands
    // to nothing.
    [[maybe_unused]] auto note = [&](const auto& value) {
        if (!refused && !value)
            refused = Error{value.error()};
    };
    (note(values), ...);
    if (refused)
        return *std::move(refused);
    // The values fill `Args` after the id, in member order. `read_items` passes no position, so
    // `ItemsArgs` keeps `position` empty.
    return Args{*id, std::move(*values)...};
}

struct NodeArgs {
    ResourceId id = 0;
};

Result<NodeArgs> read_node(const Payload& payload, std::string_view command) {
    return on_node<NodeArgs>(payload, command);
}

struct ItemsArgs {
    ResourceId id = 0;
    std::vector<ResourceId> items;
    std::optional<std::uint64_t> position = std::nullopt; // for `insert`
};

Result<ItemsArgs> read_items(const Payload& payload, std::string_view command) {
    return on_node<ItemsArgs>(payload, command,
                              args::resource_id_list(payload, {command, "items"}));
}

Result<ItemsArgs> read_insert(const Payload& payload, std::string_view command) {
    return on_node<ItemsArgs>(payload, command, args::resource_id_list(payload, {command, "items"}),
                              args::unsigned_integer(payload, {command, "position"}, "a position"));
}

// `append`, `prepend` and `insert`: where the items go.
enum class Where { end, start, position };

template <Where where> Answer add_items(const ItemsArgs& args, Call& call) {
    HULL_TRY(holder, node_of(args.id, call));
    // Every item is resolved before the holder is touched, so an unknown id changes nothing.
    HULL_TRY(items, nodes_of(args.items, call));
    // `end` adds after the last item and `start` puts the items first. `position` clamps the
    // page's 64-bit value to `SIZE_MAX`, leaving any position past the end to `insert_all`.
    std::size_t position =
        where == Where::end ? (*holder)->items.size()
        : where == Where::start
            ? 0
            : static_cast<std::size_t>(std::min<std::uint64_t>(*args.position, SIZE_MAX));
    HULL_TRY(inserted, insert_all(**holder, *items, position, call.platform.window_menus()));
    return nlohmann::json(nullptr);
}

// A menu (`rid`) and an item's id, which `remove` names `item` and `get` names `id`.
struct MenuItemArgs {
    ResourceId id = 0;
    ResourceId item = 0;
};

Result<MenuItemArgs> read_menu_item(const Payload& payload, std::string_view command,
                                    std::string_view item_key) {
    return on_node<MenuItemArgs>(payload, command, args::resource_id(payload, {command, item_key}));
}

Result<MenuItemArgs> read_remove(const Payload& payload, std::string_view command) {
    return read_menu_item(payload, command, "item");
}

Answer remove(const MenuItemArgs& args, Call& call) {
    HULL_TRY(holder, node_of(args.id, call));
    HULL_TRY(item, node_of(args.item, call));
    // When `remove` reports false, the error names both ids and the native menu is not refreshed.
    if (!(*holder)->remove(**item))
        return Error{"menu item " + std::to_string(args.item) + " is not in menu " +
                     std::to_string(args.id)};
    call.platform.window_menus().refresh(**holder);
    return nlohmann::json(nullptr);
}

struct PositionArgs {
    ResourceId id = 0;
    std::uint64_t position = 0;
};

Result<PositionArgs> read_position(const Payload& payload, std::string_view command) {
    return on_node<PositionArgs>(
        payload, command, args::unsigned_integer(payload, {command, "position"}, "a position"));
}

// The removed item's id, or null when there is none at that position.
Answer remove_at(const PositionArgs& args, Call& call) {
    HULL_TRY(holder, node_of(args.id, call));
    auto& items = (*holder)->items;
    // Positions count from zero: with two items, position 2 answers null and changes nothing.
    if (args.position >= items.size())
        return nlohmann::json(nullptr);
    // The local `shared_ptr` keeps the removed node alive so its id can still be answered below.
    std::shared_ptr<MenuNode> item = items[static_cast<std::size_t>(args.position)];
    (*holder)->remove(*item);
    call.platform.window_menus().refresh(**holder);
    return nlohmann::json(item->id);
}

Answer items(const NodeArgs& args, Call& call) {
    HULL_TRY(holder, node_of(args.id, call));
    // Only a node that holds items can be listed; the answer holds `describe` of each item, in
    // order.
    if (!(*holder)->holds_items())
        return Error{"menu item " + std::to_string(args.id) + " holds no items"};
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : (*holder)->items)
        out.push_back(describe(*item));
    return out;
}

// `get`: an item anywhere inside the menu, by its id; null when it is not there.
Result<MenuItemArgs> read_get(const Payload& payload, std::string_view command) {
    return read_menu_item(payload, command, "id");
}

Answer get(const MenuItemArgs& args, Call& call) {
    HULL_TRY(holder, node_of(args.id, call));
    // This lookup does not use `HULL_TRY`: an unknown id answers null, the same as an item that
    // lies outside the menu.
    auto item = node_of(args.item, call);
    if (!item || !(*holder)->contains(**item))
        return nlohmann::json(nullptr);
    return describe(**item);
}

Answer text(const NodeArgs& args, Call& call) {
    HULL_TRY(node, node_of(args.id, call));
    return nlohmann::json((*node)->text);
}

Answer is_enabled(const NodeArgs& args, Call& call) {
    HULL_TRY(node, node_of(args.id, call));
    return nlohmann::json((*node)->enabled);
}

Answer is_checked(const NodeArgs& args, Call& call) {
    HULL_TRY(node, node_of(args.id, call));
    // Only check items have a checked state to report.
    if ((*node)->kind != Kind::check)
        return Error{"menu item " + std::to_string(args.id) + " is not a check item"};
    return nlohmann::json((*node)->checked);
}

// The setters: one value for one node, shown at once where the node is shown.
template <class Value> struct SetArgs {
    ResourceId id = 0;
    Value value;
};

// `read_value` is a function passed as a template argument. Its result is given to `on_node`,
// which still reports a bad `rid` before that value's failure.
template <class Value, auto read_value>
Result<SetArgs<Value>> read_set(const Payload& payload, std::string_view command) {
    return on_node<SetArgs<Value>>(payload, command, read_value(payload, command));
}

Result<std::string> read_text(const Payload& payload, std::string_view command) {
    HULL_TRY(text, args::string(payload, {command, "text"}, "a text"));
    return std::string(*text);
}

// `key` must be a character array with linkage, like `enabled_key` and `checked_key`.
template <const char* key>
Result<bool> read_flag(const Payload& payload, std::string_view command) {
    return args::boolean(payload, {command, key});
}

Result<std::optional<Accelerator>> read_accelerator(const Payload& payload,
                                                    std::string_view command) {
    HULL_TRY(text, args::optional_string(payload, {command, "accelerator"}, "an accelerator"));
    // An absent accelerator reads as empty, which clears the node's accelerator once applied.
    if (!*text)
        return std::optional<Accelerator>{};
    auto parsed = parse_accelerator(**text);
    if (!parsed)
        return args::invalid({command, "accelerator"}, parsed.error());
    return std::optional<Accelerator>(std::move(*parsed));
}

Result<std::optional<ResourceId>> read_icon(const Payload& payload, std::string_view command) {
    return args::optional_resource_id(payload, {command, "icon"});
}

template <class Value, auto apply> Answer set(const SetArgs<Value>& args, Call& call) {
    HULL_TRY(node, node_of(args.id, call));
    // The refresh runs only after `apply` succeeds. Each setter checks before it stores, so a
    // refused value leaves both the node and the native menu unchanged.
    HULL_TRY(applied, apply(**node, args.value, call));
    call.platform.window_menus().refresh(**node);
    return nlohmann::json(nullptr);
}

Status apply_text(MenuNode& node, const std::string& text, Call&) {
    node.text = text;
    return success();
}

Status apply_enabled(MenuNode& node, const bool& enabled, Call&) {
    node.enabled = enabled;
    return success();
}

Status apply_checked(MenuNode& node, const bool& checked, Call&) {
    // The kind is checked before the value is stored, so a refusal changes nothing.
    if (node.kind != Kind::check)
        return Error{"menu item " + std::to_string(node.id) + " is not a check item"};
    node.checked = checked;
    return success();
}

Status apply_accelerator(MenuNode& node, const std::optional<Accelerator>& accelerator, Call&) {
    node.accelerator = accelerator;
    return success();
}

Status apply_icon(MenuNode& node, const std::optional<ResourceId>& icon, Call& call) {
    if (node.kind != Kind::icon)
        return Error{"menu item " + std::to_string(node.id) + " is not an icon item"};
    // Unlike a missing `icon` in `new` for other kinds, a missing image here is refused: an icon
    // item keeps an image.
    if (!icon)
        return Error{"an icon item needs an image"};
    // The image must be an `Image` among the calling web view's resources; its pixels are held
    // through the aliasing pointer from `icon_of`.
    HULL_TRY(image, icon_of(*icon, call));
    node.icon = std::move(*image);
    return success();
}

constexpr char enabled_key[] = "enabled";
constexpr char checked_key[] = "checked";

// Showing a menu: the window, the calling one unless named, and for a popup where.
struct ShowArgs {
    ResourceId id = 0;
    std::optional<std::string> window;
    std::optional<platform::Position> at = std::nullopt; // for `popup`
};

Result<ShowArgs> read_show(const Payload& payload, std::string_view command) {
    auto shown = on_node<ShowArgs>(
        payload, command, args::optional_string(payload, {command, "window"}, "a window label"));
    if (!shown)
        return shown;
    // Only `popup` reads `at`; the other show commands ignore it even when it is given.
    if (command != "popup")
        return shown;
    HULL_TRY(at, args::optional_value(payload, {command, "at"}));
    if (*at && !(*at)->is_null()) {
        const nlohmann::json& value = **at;
        // A point needs integer `x` and `y`. Fractional numbers fail, so {x: 1.5, y: 2} is refused
        // with the value described.
        bool point = value.is_object() && value.contains("x") && value.contains("y") &&
                     value["x"].is_number_integer() && value["y"].is_number_integer();
        if (!point)
            return args::invalid({command, "at"},
                                 "invalid value: " + args::describe(value) +
                                     ", expected a position {x, y} in whole pixels");
        shown->at =
            platform::Position{value["x"].get<std::int64_t>(), value["y"].get<std::int64_t>()};
    }
    return shown;
}

Result<std::shared_ptr<MenuNode>> menu_to_show(const ShowArgs& args, Call& call) {
    auto menu = node_of(args.id, call);
    if (!menu)
        return menu;
    // Only menus and submenus can be shown; any other node is refused with its id.
    if ((*menu)->kind != Kind::menu && (*menu)->kind != Kind::submenu)
        return Error{"menu item " + std::to_string(args.id) + " is not a menu"};
    return menu;
}

Result<std::string> window_of(const ShowArgs& args, Call& call) {
    // An unnamed window means the calling window. A label with no window state is refused.
    std::string window = args.window.value_or(call.window);
    if (!call.platform.windows().window_state(window))
        return Error{"window `" + window + "` not found"};
    return window;
}

Answer set_as_window_menu(const ShowArgs& args, Call& call) {
    HULL_TRY(menu, menu_to_show(args, call));
    HULL_TRY(window, window_of(args, call));
    HULL_TRY(shown, call.platform.window_menus().show(*window, *menu));
    return nlohmann::json(nullptr);
}

// These systems have no application menu bar: every window shows the menu.
Answer set_as_app_menu(const ShowArgs& args, Call& call) {
    HULL_TRY(menu, menu_to_show(args, call));
    // Windows are given the menu one after another. A failure stops the loop, and the windows
    // before it keep the menu.
    for (const std::string& window : call.platform.windows().window_labels()) {
        HULL_TRY(shown, call.platform.window_menus().show(window, *menu));
    }
    return nlohmann::json(nullptr);
}

Answer popup(const ShowArgs& args, Call& call) {
    HULL_TRY(menu, menu_to_show(args, call));
    HULL_TRY(window, window_of(args, call));
    // `at` may be empty; then where the popup opens is left to `popup_menu`.
    HULL_TRY(opened, call.platform.menus().popup_menu(*window, (*menu)->view(), args.at));
    return nlohmann::json(nullptr);
}

Answer default_menu(Call& call) {
    // The default menu becomes a resource of the calling web view, and its id is answered.
    HULL_TRY(menu, create_default(call.platform.resources(), call.page.webview));
    return nlohmann::json(*menu);
}

// Answers null and changes nothing.
Answer for_another_system(Call&) {
    return nlohmann::json(nullptr);
}

// Menus, submenus and items a page makes, edits and shows: as a window's menu bar, for every
// window, or as a context menu. All of it on the UI thread, where native menus live.
class MenuFacility final : public Facility {
  public:
    std::string_view name() const override { return "menu"; }

    CommandTable commands() const override {
        using std::optional;
        // `create_default` and the two NSApp commands have no decoder and read nothing from the
        // payload.
        return {
            command("new", RunsOn::ui, read_new, new_node),
            command("append", RunsOn::ui, read_items, add_items<Where::end>),
            command("prepend", RunsOn::ui, read_items, add_items<Where::start>),
            command("insert", RunsOn::ui, read_insert, add_items<Where::position>),
            command("remove", RunsOn::ui, read_remove, remove),
            command("remove_at", RunsOn::ui, read_position, remove_at),
            command("items", RunsOn::ui, read_node, items),
            command("get", RunsOn::ui, read_get, get),
            command("popup", RunsOn::ui, read_show, popup),
            command("create_default", RunsOn::ui, default_menu),
            command("set_as_app_menu", RunsOn::ui, read_show, set_as_app_menu),
            command("set_as_window_menu", RunsOn::ui, read_show, set_as_window_menu),
            command("text", RunsOn::ui, read_node, text),
            command("set_text", RunsOn::ui, read_set<std::string, read_text>,
                    set<std::string, apply_text>),
            command("is_enabled", RunsOn::ui, read_node, is_enabled),
            command("set_enabled", RunsOn::ui, read_set<bool, read_flag<enabled_key>>,
                    set<bool, apply_enabled>),
            command("set_accelerator", RunsOn::ui,
                    read_set<optional<Accelerator>, read_accelerator>,
                    set<optional<Accelerator>, apply_accelerator>),
            command("set_as_windows_menu_for_nsapp", RunsOn::ui, for_another_system),
            command("set_as_help_menu_for_nsapp", RunsOn::ui, for_another_system),
            command("is_checked", RunsOn::ui, read_node, is_checked),
            command("set_checked", RunsOn::ui, read_set<bool, read_flag<checked_key>>,
                    set<bool, apply_checked>),
            command("set_icon", RunsOn::ui, read_set<optional<ResourceId>, read_icon>,
                    set<optional<ResourceId>, apply_icon>),
        };
    }
};

} // namespace

std::unique_ptr<Facility> menu_facility() {
    return std::make_unique<MenuFacility>();
}

} // namespace hull
