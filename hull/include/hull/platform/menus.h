#pragma once

#include "hull/accelerator.h"
#include "hull/app_context.h"
#include "hull/platform/types.h"
#include "hull/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hull::platform {

// Items that do their own action instead of telling the page.
enum class PredefinedItem {
    separator,
    copy,
    cut,
    paste,
    select_all,
    undo,
    redo,
    minimize,
    maximize,
    fullscreen,
    close_window,
    quit,
    about,
};

// A menu as the system shows it, taken from the page's menu at the moment it is shown.
struct MenuView {
    enum class Kind { menu, submenu, normal, check, icon, predefined };
    std::uint32_t id = 0; // what the page is told when the item is activated
    Kind kind = Kind::normal;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::optional<Accelerator> accelerator;
    std::shared_ptr<const RgbaImage> icon;
    PredefinedItem predefined = PredefinedItem::separator;
    std::vector<MenuView> items; // a menu's or a submenu's
};

// Native menus. Owned by the UI thread: call only there. An activated item that is not
// predefined is told to the page as the platform event `menu_item_activated_event`, carrying
// {"id": its id}, to the window that showed it; a predefined one does its action.
class Menus {
  public:
    virtual ~Menus() = default;
    // Shows `menu` as the window's menu bar in place of what it showed; none takes it away.
    virtual Status show_window_menu(std::string_view window,
                                    const std::optional<MenuView>& menu) = 0;
    // Opens `menu` as a context menu at `at` in the window (physical pixels of its client area),
    // or at the pointer.
    virtual Status popup_menu(std::string_view window, const MenuView& menu,
                              std::optional<Position> at) = 0;
};

} // namespace hull::platform
