#pragma once

#include "hull/platform/menus.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace hull::gtk_menus {

// Where a window's menus act: its web view for the editing items, the page for the others,
// and the program for Quit.
struct MenuTarget {
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
    std::function<void(std::uint32_t id)> tell_page;
    std::function<void()> quit;
};

// Shows `menu` as the window's menu bar above its web view, with its accelerators; none takes
// the bar and its accelerators away.
void show_menu_bar(const MenuTarget& target, const std::optional<platform::MenuView>& menu);

// Opens `menu` as a context menu at `at` (physical pixels in the window), or at the pointer.
void popup(const MenuTarget& target, const platform::MenuView& menu,
           std::optional<platform::Position> at);

} // namespace hull::gtk_menus
