/*
 * Keeps the trees of menu nodes that pages build: each node owns its items through shared
 * pointers, and each item points back, unowned, at its one holder. insert refuses any change that
 * would break the tree, such as a menu used as an item, an item already held, or a cycle.
 * WindowMenus records the bar each window shows and redraws every bar that contains an edited
 * node. make_node and create_default register new nodes in the resource table under the web view's
 * owner, and describe gives a node's fields to the page.
 */
#include "hull/menu.h"

#include "hull/thread.h"

#include <algorithm>
#include <array>

namespace hull {
namespace {

using Kind = MenuNode::Kind;
using platform::PredefinedItem;

// The names pages use for node kinds; "item" is the normal kind.
constexpr std::array<MenuKindName, 6> kind_names{{
    {"menu", Kind::menu},
    {"submenu", Kind::submenu},
    {"item", Kind::normal},
    {"check", Kind::check},
    {"icon", Kind::icon},
    {"predefined", Kind::predefined},
}};

// Each predefined item's name for the page, its platform item, and the label create_default gives
// it.
constexpr std::array<PredefinedItemName, 13> predefined_names{{
    {"separator", PredefinedItem::separator, ""},
    {"copy", PredefinedItem::copy, "Copy"},
    {"cut", PredefinedItem::cut, "Cut"},
    {"paste", PredefinedItem::paste, "Paste"},
    {"selectAll", PredefinedItem::select_all, "Select All"},
    {"undo", PredefinedItem::undo, "Undo"},
    {"redo", PredefinedItem::redo, "Redo"},
    {"minimize", PredefinedItem::minimize, "Minimize"},
    {"maximize", PredefinedItem::maximize, "Maximize"},
    {"fullscreen", PredefinedItem::fullscreen, "Toggle Full Screen"},
    {"closeWindow", PredefinedItem::close_window, "Close Window"},
    {"quit", PredefinedItem::quit, "Quit"},
    {"about", PredefinedItem::about, "About"},
}};

// A linear search over the table; a kind not listed gives an empty view.
std::string_view kind_name(Kind kind) {
    for (const auto& known : kind_names)
        if (known.kind == kind)
            return known.name;
    return {};
}

std::string_view predefined_name(PredefinedItem item) {
    for (const auto& known : predefined_names)
        if (known.item == item)
            return known.name;
    return {};
}

} // namespace

// The items outlive their holder when the page still has them.
MenuNode::~MenuNode() {
    // Clearing each back pointer keeps an item that a page still holds from pointing at a freed
    // holder, and lets insert place it in another menu.
    for (const auto& item : items)
        item->holder = nullptr;
}

// Every kind of item shares the one phrase "a menu item"; only menus and submenus are named apart.
std::string_view MenuNode::kind_name() const {
    switch (kind) {
    case Kind::menu:
        return "a menu";
    case Kind::submenu:
        return "a submenu";
    case Kind::normal:
    case Kind::check:
    case Kind::icon:
    case Kind::predefined:
        break;
    }
    return "a menu item";
}

// A depth-first search: true for this node itself or for any node below it.
bool MenuNode::contains(const MenuNode& node) const {
    if (&node == this)
        return true;
    return std::any_of(items.begin(), items.end(),
                       [&](const auto& item) { return item->contains(node); });
}

MenuNode* MenuNode::find(ResourceId wanted) {
    if (id == wanted)
        return this;
    for (const auto& item : items)
        if (MenuNode* found = item->find(wanted))
            return found;
    return nullptr;
}

// Every check runs before anything changes, so a refused insert leaves both trees as they were.
Status MenuNode::insert(std::shared_ptr<MenuNode> item, std::size_t position) {
    if (!holds_items())
        return Error{"menu item " + std::to_string(id) + " holds no items"};
    if (item->kind == Kind::menu)
        return Error{"menu " + std::to_string(item->id) +
                     " cannot be an item; make a submenu to hold items"};
    if (item.get() == this)
        return Error{"submenu " + std::to_string(id) + " cannot go inside itself"};
    if (item->holder)
        return Error{"menu item " + std::to_string(item->id) + " is already in a menu"};
    // Putting a node inside one it holds would make a cycle: if A holds B, B.insert(A) is refused
    // here.
    if (item->contains(*this))
        return Error{"submenu " + std::to_string(item->id) + " cannot go inside submenu " +
                     std::to_string(id) + ", which it holds"};
    // The position may equal the item count, which appends the item at the end.
    if (position > items.size())
        return Error{"position " + std::to_string(position) + " is past the " +
                     std::to_string(items.size()) + " items of menu " + std::to_string(id)};
    item->holder = this;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
    return success();
}

// Only direct items are searched, and false means the item was not one of them; the item's back
// pointer is cleared.
bool MenuNode::remove(const MenuNode& item) {
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const auto& held) { return held.get() == &item; });
    if (found == items.end())
        return false;
    (*found)->holder = nullptr;
    items.erase(found);
    return true;
}

// Copies the whole tree, depth first, into plain views for the platform menus.
platform::MenuView MenuNode::view() const {
    platform::MenuView out{id, kind, text, enabled, checked, accelerator, icon, predefined, {}};
    for (const auto& item : items)
        out.items.push_back(item->view());
    return out;
}

// The bar is recorded only after the platform shows it, so a failed show keeps the previous
// record.
Status WindowMenus::show(std::string_view window, std::shared_ptr<MenuNode> menu) {
    expect_ui_thread("a window's menu bar");
    auto shown = menus_.show_window_menu(window, menu->view());
    if (!shown)
        return shown;
    shown_.insert_or_assign(std::string(window), std::move(menu));
    return success();
}

// Redraws every shown bar whose tree holds the edited node; a failed redraw is ignored.
void WindowMenus::refresh(const MenuNode& edited) {
    expect_ui_thread("a window's menu bar");
    for (const auto& [window, menu] : shown_)
        if (menu->contains(edited))
            (void)menus_.show_window_menu(window, menu->view());
}

// Returns an aliasing pointer that shares ownership of the bar's root while pointing at the found
// item; it is null when the window has no bar or the bar lacks the id.
std::shared_ptr<MenuNode> WindowMenus::shown_item(std::string_view window, ResourceId id) const {
    expect_ui_thread("a window's menu bar");
    auto shown = shown_.find(window);
    if (shown == shown_.end())
        return nullptr;
    MenuNode* item = shown->second->find(id);
    // The item lives as long as the bar that holds it.
    return item ? std::shared_ptr<MenuNode>(shown->second, item) : nullptr;
}

void WindowMenus::forget_window(std::string_view window) {
    expect_ui_thread("a window's menu bar");
    // Dropping the record releases this window's hold on its bar's tree.
    if (auto found = shown_.find(window); found != shown_.end())
        shown_.erase(found);
}

std::span<const MenuKindName> menu_kind_names() {
    return kind_names;
}

std::span<const PredefinedItemName> predefined_item_names() {
    return predefined_names;
}

// The node is registered before its items go in, so it has an id; if an item is refused, the
// registration is closed again and the insert's error is returned.
Result<ResourceId> make_node(NewMenuNode wanted, ResourceTable& resources, std::string_view webview,
                             WindowMenus& menus) {
    auto node = std::make_shared<MenuNode>(wanted.kind);
    node->text = std::move(wanted.text);
    node->enabled = wanted.enabled;
    node->checked = wanted.checked;
    node->accelerator = std::move(wanted.accelerator);
    node->predefined = wanted.predefined;
    node->icon = std::move(wanted.icon);
    auto id = resources.add(resources.owner(webview), node);
    if (!id)
        return id;
    node->id = *id;
    if (auto inserted = insert_all(*node, wanted.items, 0, menus); !inserted) {
        (void)resources.close(webview, *id);
        return Error{inserted.error()};
    }
    return id;
}

// All or nothing: when an item is refused, the ones already inserted are taken out again, and bars
// are refreshed only on success. Items go in consecutively from the given position, so position 2
// with three items puts them at 2, 3 and 4.
Status insert_all(MenuNode& holder, const std::vector<std::shared_ptr<MenuNode>>& items,
                  std::size_t position, WindowMenus& menus) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto inserted = holder.insert(items[i], position + i);
        if (!inserted) {
            for (std::size_t j = 0; j < i; ++j)
                holder.remove(*items[j]);
            return inserted;
        }
    }
    menus.refresh(holder);
    return success();
}

// Builds a menu of File, Edit, View, Window and Help submenus made of predefined items, each node
// registered under the web view's owner; the first error from the table ends the build.
Result<ResourceId> create_default(ResourceTable& resources, std::string_view webview) {
    using P = PredefinedItem;
    const struct {
        std::string_view title;
        std::vector<PredefinedItem> items;
    } submenus[] = {
        {"File", {P::close_window, P::separator, P::quit}},
        {"Edit", {P::undo, P::redo, P::separator, P::cut, P::copy, P::paste, P::select_all}},
        {"View", {P::fullscreen}},
        {"Window", {P::minimize, P::maximize, P::separator, P::close_window}},
        {"Help", {P::about}},
    };
    auto owner = resources.owner(webview);
    auto add = [&](std::shared_ptr<MenuNode> node) -> Result<std::shared_ptr<MenuNode>> {
        HULL_TRY(id, resources.add(owner, node));
        node->id = *id;
        return node;
    };
    HULL_TRY(menu, add(std::make_shared<MenuNode>(Kind::menu)));
    for (const auto& [title, items] : submenus) {
        HULL_TRY(submenu, add(std::make_shared<MenuNode>(Kind::submenu)));
        (*submenu)->text = title;
        for (PredefinedItem predefined : items) {
            HULL_TRY(item, add(std::make_shared<MenuNode>(Kind::predefined)));
            (*item)->predefined = predefined;
            // Each predefined item's label comes from predefined_names.
            for (const auto& known : predefined_names)
                if (known.item == predefined)
                    (*item)->text = known.text;
            (void)(*submenu)->insert(*item, (*submenu)->items.size());
        }
        (void)(*menu)->insert(*submenu, (*menu)->items.size());
    }
    return (*menu)->id;
}

// Which fields appear depends on the kind: menus have no text, menus and predefined items have no
// enabled flag, and only check items report checked. Nodes that hold items list their items' ids,
// not their contents.
nlohmann::json describe(const MenuNode& node) {
    nlohmann::json out{{"id", node.id}, {"kind", kind_name(node.kind)}};
    if (node.kind != Kind::menu)
        out["text"] = node.text;
    if (node.kind != Kind::menu && node.kind != Kind::predefined)
        out["enabled"] = node.enabled;
    if (node.kind == Kind::check)
        out["checked"] = node.checked;
    if (node.kind == Kind::predefined)
        out["item"] = predefined_name(node.predefined);
    if (node.holds_items()) {
        out["items"] = nlohmann::json::array();
        for (const auto& item : node.items)
            out["items"].push_back(item->id);
    }
    return out;
}

} // namespace hull
