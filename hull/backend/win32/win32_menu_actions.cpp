// What a window's menus do when shown and chosen from.
#include "win32_menu_actions.h"

#include "hull/windows_text.h"

#include "win32_window_state.h"

#include <memory>
#include <string>

namespace hull::win32_menus {
namespace {

using platform::PredefinedItem;

// The web view's own keys: the runtime edits the page it shows.
void send_editing_keys(const win32_window::WindowRecord& record, PredefinedItem item) {
    // run_command calls this only for the six editing items, so the remaining case, 'Y', is redo.
    WORD key = item == PredefinedItem::copy         ? 'C'
               : item == PredefinedItem::cut        ? 'X'
               : item == PredefinedItem::paste      ? 'V'
               : item == PredefinedItem::select_all ? 'A'
               : item == PredefinedItem::undo       ? 'Z'
                                                    : 'Y';
    // SendInput types into whatever has the keyboard focus, so the window is brought forward and
    // the web view focused before the keys are sent.
    SetForegroundWindow(record.window);
    if (record.host)
        record.host->focus();
    // Four events in order: Ctrl down, key down, key up, Ctrl up; the two key-down entries keep
    // dwFlags 0, so the page sees a chord such as Ctrl+C.
    INPUT keys[4]{};
    for (INPUT& input : keys)
        input.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_CONTROL;
    keys[1].ki.wVk = key;
    keys[2].ki = {key, 0, KEYEVENTF_KEYUP, 0, 0};
    keys[3].ki = {VK_CONTROL, 0, KEYEVENTF_KEYUP, 0, 0};
    SendInput(4, keys, sizeof(INPUT));
}

} // namespace

Status show_menu_bar(win32_window::WindowRecord& record,
                     const std::optional<platform::MenuView>& menu) {
    auto shown = menu ? std::make_unique<NativeMenu>(*menu, true) : nullptr;
    // If SetMenu fails, `shown` is destroyed on return and the record keeps its previous menu.
    if (!SetMenu(record.window, shown ? shown->handle() : nullptr))
        return Error{"cannot show the menu: " + system_error_text(GetLastError())};
    record.menu = std::move(shown); // the one it replaced goes only now
    DrawMenuBar(record.window);
    return success();
}

std::optional<MenuCommand> popup(const win32_window::WindowRecord& record,
                                 const platform::MenuView& menu,
                                 std::optional<platform::Position> at) {
    // The popup lives only for this call; its command map turns the returned id into a command
    // afterwards.
    NativeMenu popup(menu, false);
    POINT point{};
    if (at) {
        point = {static_cast<LONG>(at->x), static_cast<LONG>(at->y)};
        // `at` is in client coordinates, but TrackPopupMenu wants screen coordinates.
        ClientToScreen(record.window, &point);
    } else {
        GetCursorPos(&point);
    }
    // Without the window in the foreground, a click outside the menu may leave it open.
    SetForegroundWindow(record.window);
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND; dismissal gives 0, which
    // command() maps to no command, since ids start at 1.
    auto chosen = static_cast<UINT>(TrackPopupMenu(popup.handle(),
                                                   TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                                   point.x, point.y, 0, record.window, nullptr));
    return popup.command(chosen);
}

void run_command(win32_window::WindowRecord& record, const MenuCommand& command,
                 PlatformEvents& events, std::string_view about) {
    // Items that are not predefined reach the page as the window's label and the item id.
    if (command.kind != platform::MenuView::Kind::predefined) {
        events.menu_item_activated(record.settings->label, command.id);
        return;
    }
    HWND window = record.window;
    switch (command.predefined) {
    case PredefinedItem::minimize:
        ShowWindow(window, SW_MINIMIZE);
        return;
    case PredefinedItem::maximize:
        return win32_window::toggle_maximize(window);
    case PredefinedItem::fullscreen:
        return win32_window::toggle_fullscreen(window, record.before_fullscreen);
    case PredefinedItem::close_window:
        // Posted rather than sent, so the close runs from the message loop after this call
        // returns.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    case PredefinedItem::quit:
        // The value quit_chosen returns becomes the quit message's exit code.
        PostQuitMessage(events.quit_chosen());
        return;
    case PredefinedItem::about:
        MessageBoxW(window, widen(about).c_str(), L"About", MB_OK | MB_ICONINFORMATION);
        return;
    case PredefinedItem::copy:
    case PredefinedItem::cut:
    case PredefinedItem::paste:
    case PredefinedItem::select_all:
    case PredefinedItem::undo:
    case PredefinedItem::redo:
        return send_editing_keys(record, command.predefined);
    case PredefinedItem::separator:
        return;
    }
}

bool translate_accelerator(const win32_window::WindowRecord* record, MSG& message) {
    // False for no record, no menu or no table, leaving the message to normal dispatch; otherwise
    // the key's WM_COMMAND goes to the record's window.
    return record && record->menu && record->menu->accelerators() &&
           TranslateAcceleratorW(record->window, record->menu->accelerators(), &message);
}

} // namespace hull::win32_menus
