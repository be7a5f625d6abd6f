// Native menus on Win32: menu bars and context menus built from the page's, numbered commands
// for WM_COMMAND, and an accelerator table for the window's message loop.
#include "win32_menus.h"

#include "hull/windows_text.h"

#include "menu_item_bitmap.h"

#include <cctype>
#include <string>

namespace hull::win32_menus {
namespace {

using platform::MenuView;
using Kind = MenuView::Kind;

// The virtual-key code of the accelerator's key.
WORD virtual_key(const std::string& key) {
    // Named keys only; any other name is read as a function key or a single character.
    static const struct {
        const char* name;
        WORD key;
    } named[] = {
        {"Enter", VK_RETURN},
        {"Tab", VK_TAB},
        {"Space", VK_SPACE},
        {"Backspace", VK_BACK},
        {"Delete", VK_DELETE},
        {"Escape", VK_ESCAPE},
        {"Insert", VK_INSERT},
        {"Home", VK_HOME},
        {"End", VK_END},
        {"PageUp", VK_PRIOR},
        {"PageDown", VK_NEXT},
        {"Up", VK_UP},
        {"Down", VK_DOWN},
        {"Left", VK_LEFT},
        {"Right", VK_RIGHT},
        {"Plus", VK_OEM_PLUS},
        {"PrintScreen", VK_SNAPSHOT},
        {"Pause", VK_PAUSE},
        {"ContextMenu", VK_APPS},
        {"-", VK_OEM_MINUS},
        {"=", VK_OEM_PLUS},
        {",", VK_OEM_COMMA},
        {".", VK_OEM_PERIOD},
        {"/", VK_OEM_2},
        {";", VK_OEM_1},
        {"'", VK_OEM_7},
        {"[", VK_OEM_4},
        {"]", VK_OEM_6},
        {"\\", VK_OEM_5},
        {"`", VK_OEM_3},
    };
    // Names match exactly, with case.
    for (const auto& [name, code] : named)
        if (key == name)
            return code;
    // A name longer than one character and not in the table is read as F and a number: "F5" gives
    // "5", VK_F1 + 5 - 1, which is VK_F5.
    if (key.size() > 1) // F1 to F24
        return static_cast<WORD>(VK_F1 + std::stoi(key.substr(1)) - 1);
    // Letters and digits have their uppercase character as virtual-key code, so "s" becomes 'S'.
    return static_cast<WORD>(std::toupper(static_cast<unsigned char>(key[0])));
}

// How the menu writes the accelerator beside the item's text.
std::string accelerator_text(const Accelerator& accelerator) {
    // Modifiers are written in the order Ctrl, Alt, Shift, Win; ctrl and shift with key "S" give
    // "Ctrl+Shift+S".
    std::string text;
    if (accelerator.modifiers & Accelerator::ctrl)
        text += "Ctrl+";
    if (accelerator.modifiers & Accelerator::alt)
        text += "Alt+";
    if (accelerator.modifiers & Accelerator::shift)
        text += "Shift+";
    if (accelerator.modifiers & Accelerator::super)
        text += "Win+";
    return text + accelerator.key;
}

} // namespace

// The table is built after fill, so it holds every entry fill collected; with none, accelerators()
// stays null.
NativeMenu::NativeMenu(const MenuView& menu, bool bar)
    : menu_(bar ? CreateMenu() : CreatePopupMenu()) {
    fill(menu_, menu);
    if (!accelerator_entries_.empty())
        accelerators_ = CreateAcceleratorTableW(accelerator_entries_.data(),
                                                static_cast<int>(accelerator_entries_.size()));
}

NativeMenu::~NativeMenu() {
    // Destroying the menu also destroys the submenus attached to it; the bitmaps are deleted only
    // after the menu that showed them is gone.
    if (menu_)
        DestroyMenu(menu_);
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
    for (HBITMAP bitmap : bitmaps_)
        DeleteObject(bitmap);
}

// Ids that no item has, such as 0 from a dismissed popup, give no command.
std::optional<MenuCommand> NativeMenu::command(UINT command_id) const {
    auto found = commands_.find(command_id);
    if (found == commands_.end())
        return std::nullopt;
    return found->second;
}

// Recursive; commands_ is shared by the whole tree, so ids are unique across submenus, while
// separators and submenus take no id.
void NativeMenu::fill(HMENU menu, const MenuView& items) {
    for (const MenuView& item : items.items) {
        UINT flags = item.enabled ? MF_ENABLED : MF_GRAYED;
        if (item.kind == Kind::predefined &&
            item.predefined == platform::PredefinedItem::separator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring text = widen(item.text);
        if (item.kind == Kind::submenu) {
            HMENU submenu = CreatePopupMenu();
            fill(submenu, item);
            AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text.c_str());
            continue;
        }
        // Command ids are 16 bits; 0 is no command.
        auto command_id = static_cast<UINT>(commands_.size() + 1);
        // Returning ends only this level, but every later command item in any menu also gets an id
        // above 0xffff, so all remaining command items are left out.
        if (command_id > 0xffff)
            return;
        commands_[command_id] = MenuCommand{item.id, item.kind, item.predefined};
        if (item.accelerator) {
            // The tab puts the shortcut text in the menu's right-hand column.
            text += L"\t" + widen(accelerator_text(*item.accelerator));
            // FVIRTKEY makes the table read the key as a virtual-key code.
            BYTE virtual_flags = FVIRTKEY;
            if (item.accelerator->modifiers & Accelerator::ctrl)
                virtual_flags |= FCONTROL;
            if (item.accelerator->modifiers & Accelerator::shift)
                virtual_flags |= FSHIFT;
            if (item.accelerator->modifiers & Accelerator::alt)
                virtual_flags |= FALT;
            // The accelerator sends the same id as the item, so a key and a click give the same
            // WM_COMMAND.
            accelerator_entries_.push_back(ACCEL{virtual_flags, virtual_key(item.accelerator->key),
                                                 static_cast<WORD>(command_id)});
        }
        // Only check items show a check mark, whatever `checked` says elsewhere.
        if (item.kind == Kind::check && item.checked)
            flags |= MF_CHECKED;
        AppendMenuW(menu, flags | MF_STRING, command_id, text.c_str());
        // The icon is added after the item exists, since SetMenuItemInfoW finds it by command id.
        if (item.icon)
            add_icon(menu, command_id, *item.icon);
    }
}

void NativeMenu::add_icon(HMENU menu, UINT command_id, const RgbaImage& icon) {
    // The picture is sized to the system's small-icon width and kept in bitmaps_, because the menu
    // does not delete it.
    HBITMAP bitmap = menu_item_bitmap(icon, GetSystemMetrics(SM_CXSMICON));
    if (!bitmap)
        return;
    bitmaps_.push_back(bitmap);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    info.hbmpItem = bitmap;
    SetMenuItemInfoW(menu, command_id, FALSE, &info);
}

} // namespace hull::win32_menus
