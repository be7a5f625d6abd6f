#pragma once

#include "hull/platform/menus.h"
#include "hull/resource_table.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hull {

// A menu, a submenu or an item a page made, as a resource of its web view. The UI thread owns
// it. Menus and submenus hold items; an item is held by at most one of them.
class MenuNode final : public Resource, public std::enable_shared_from_this<MenuNode> {
  public:
    using Kind = platform::MenuView::Kind;
    static constexpr std::string_view kind_name_of = "a menu or menu item";

    explicit MenuNode(Kind kind) : kind(kind) {}
    MenuNode(const MenuNode&) = delete;
    MenuNode& operator=(const MenuNode&) = delete;
    ~MenuNode() override;
    std::string_view kind_name() const override;

    bool holds_items() const { return kind == Kind::menu || kind == Kind::submenu; }
    // Whether `node` is this one or inside it.
    bool contains(const MenuNode& node) const;
    // The node of that id, this one or inside it; none when there is none.
    MenuNode* find(ResourceId wanted);

    // Puts `item` at `position` (at most the number of items). Refused for what holds no
    // items, for a whole menu, and for an item already held or holding this one.
    Status insert(std::shared_ptr<MenuNode> item, std::size_t position);
    // Takes the item out; false when it is not one of this one's items.
    bool remove(const MenuNode& item);

    // The node as the system shows it.
    platform::MenuView view() const;

    const Kind kind;
    ResourceId id = 0; // its resource id, once it has one
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    std::shared_ptr<const RgbaImage> icon;
    platform::PredefinedItem predefined = platform::PredefinedItem::separator;
    std::vector<std::shared_ptr<MenuNode>> items;
    MenuNode* holder = nullptr; // the menu or submenu that holds this item
};

// The menus windows show as their menu bars. A shown menu stays, closed or not, until another
// replaces it or its window goes; an edit of anything in it shows it again. UI thread.
class WindowMenus {
  public:
    explicit WindowMenus(platform::Menus& menus) : menus_(menus) {}

    Status show(std::string_view window, std::shared_ptr<MenuNode> menu);
    // Shows again every window's menu that holds `edited`.
    void refresh(const MenuNode& edited);
    // Item `id` of the menu bar shown in `window`; none when the bar holds no such item.
    std::shared_ptr<MenuNode> shown_item(std::string_view window, ResourceId id) const;
    void forget_window(std::string_view window);

  private:
    platform::Menus& menus_;
    std::map<std::string, std::shared_ptr<MenuNode>, std::less<>> shown_;
};

// The names a page gives the kinds of node and the predefined items.
struct MenuKindName {
    std::string_view name;
    MenuNode::Kind kind;
};
struct PredefinedItemName {
    std::string_view name;
    platform::PredefinedItem item;
    std::string_view text; // shown unless the page gives its own
};
std::span<const MenuKindName> menu_kind_names();
std::span<const PredefinedItemName> predefined_item_names();

// A node a page asks for, its icon and items already found among its web view's resources.
struct NewMenuNode {
    MenuNode::Kind kind = MenuNode::Kind::normal;
    platform::PredefinedItem predefined = platform::PredefinedItem::separator;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    std::shared_ptr<const RgbaImage> icon;
    std::vector<std::shared_ptr<MenuNode>> items;
};

// Makes the node a resource of `webview`'s pages, holding its items; nothing of it stays when
// they cannot all go in.
Result<ResourceId> make_node(NewMenuNode wanted, ResourceTable& resources, std::string_view webview,
                             WindowMenus& menus);

// Puts the items into `holder` from `position` on, all or none, and shows the change wherever
// `holder` is shown.
Status insert_all(MenuNode& holder, const std::vector<std::shared_ptr<MenuNode>>& items,
                  std::size_t position, WindowMenus& menus);

// The usual menu bar, of predefined items only, as resources of `webview`'s pages.
Result<ResourceId> create_default(ResourceTable& resources, std::string_view webview);

// What the page reads of a node.
nlohmann::json describe(const MenuNode& node);

} // namespace hull
