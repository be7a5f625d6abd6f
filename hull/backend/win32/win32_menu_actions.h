#pragma once

#include "hull/platform/menus.h"
#include "hull/platform_events.h"
#include "hull/result.h"

#include "win32_menus.h"
#include "win32_window_record.h"

#include <windows.h>

#include <optional>
#include <string_view>

// What a window's menus do: the menu bar it shows, a context menu, and the chosen item's action.
namespace hull::win32_menus {

// Shows `menu` as the window's menu bar, which the record keeps; none takes the bar away.
Status show_menu_bar(win32_window::WindowRecord& record,
                     const std::optional<platform::MenuView>& menu);

// Runs `menu` as a context menu at `at` (physical pixels in the client area), or at the pointer,
// until it is chosen from or dismissed, as context menus do; the chosen item's command.
std::optional<MenuCommand> popup(const win32_window::WindowRecord& record,
                                 const platform::MenuView& menu,
                                 std::optional<platform::Position> at);

// An item the user chose: the page hears of it, or the predefined item does its action.
// `about` is what the About item shows.
void run_command(win32_window::WindowRecord& record, const MenuCommand& command,
                 PlatformEvents& events, std::string_view about);

// A key that one of the window's menu items answers is that item's command, wherever in the
// window the key went; `record` is the window's that holds where the key went, if any.
bool translate_accelerator(const win32_window::WindowRecord* record, MSG& message);

} // namespace hull::win32_menus
