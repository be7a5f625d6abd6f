#include "hull/menu.h"

#include "hull/thread.h"

#include <algorithm>

namespace hull {

// The items outlive their holder when the page still has them.
MenuNode::~MenuNode() {
    for (const auto& item : items)
        item->holder = nullptr;
}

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
    if (item->contains(*this))
        return Error{"submenu " + std::to_string(item->id) + " cannot go inside submenu " +
                     std::to_string(id) + ", which it holds"};
    if (position > items.size())
        return Error{"position " + std::to_string(position) + " is past the " +
                     std::to_string(items.size()) + " items of menu " + std::to_string(id)};
    item->holder = this;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
    return success();
}

bool MenuNode::remove(const MenuNode& item) {
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const auto& held) { return held.get() == &item; });
    if (found == items.end())
        return false;
    (*found)->holder = nullptr;
    items.erase(found);
    return true;
}

platform::MenuView MenuNode::view() const {
    platform::MenuView out{id, kind, text, enabled, checked, accelerator, icon, predefined, {}};
    for (const auto& item : items)
        out.items.push_back(item->view());
    return out;
}

Status WindowMenus::show(std::string_view window, std::shared_ptr<MenuNode> menu) {
    expect_ui_thread("a window's menu bar");
    auto shown = menus_.show_window_menu(window, menu->view());
    if (!shown)
        return shown;
    shown_.insert_or_assign(std::string(window), std::move(menu));
    return success();
}

void WindowMenus::refresh(const MenuNode& edited) {
    expect_ui_thread("a window's menu bar");
    for (const auto& [window, menu] : shown_)
        if (menu->contains(edited))
            (void)menus_.show_window_menu(window, menu->view());
}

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
    if (auto found = shown_.find(window); found != shown_.end())
        shown_.erase(found);
}

} // namespace hull
