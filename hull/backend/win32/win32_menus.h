#pragma once

#include "hull/platform/menus.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace hull::win32_menus {

// What one menu command does: tell the page of item `id`, or a predefined action.
struct MenuCommand {
    std::uint32_t id = 0;
    platform::MenuView::Kind kind = platform::MenuView::Kind::normal;
    platform::PredefinedItem predefined = platform::PredefinedItem::separator;
};

// A native menu built from the page's, with the commands its items send, their pictures and
// its accelerators (a Win key has no place in an accelerator table: such an accelerator is only
// written beside its item). Owns its menu, pictures and accelerator table; a window that shows
// the menu must let go of it before any of them goes.
class NativeMenu {
  public:
    // A menu bar when `bar`, else a context menu.
    NativeMenu(const platform::MenuView& menu, bool bar);
    NativeMenu(const NativeMenu&) = delete;
    NativeMenu& operator=(const NativeMenu&) = delete;
    ~NativeMenu();

    HMENU handle() const { return menu_; }
    HACCEL accelerators() const { return accelerators_; }
    std::optional<MenuCommand> command(UINT command_id) const;

  private:
    void fill(HMENU menu, const platform::MenuView& items);
    void add_icon(HMENU menu, UINT command_id, const RgbaImage& icon);

    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::map<UINT, MenuCommand> commands_;
    std::vector<ACCEL> accelerator_entries_;
    std::vector<HBITMAP> bitmaps_;
};

} // namespace hull::win32_menus
