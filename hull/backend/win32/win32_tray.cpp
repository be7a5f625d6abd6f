/*
 * Keeps tray icons in the notification area, all of them belonging to one message-only window that
 * is made on the first add. AreaIcons gives each icon a growing number and maps that number to the
 * icon, and the window's procedure uses the number in a tray message to hand the click to its
 * icon. An AreaIcon adds, changes or deletes its shell entry as its look changes and opens its
 * owner's menu on clicks. On destruction it removes its entry and unregisters itself from the
 * AreaIcons it refers to, so the AreaIcons must outlive all of its icons.
 */
#include "win32_tray.h"

#include "notification_area.h"
#include "win32_menus.h"
#include "win32_window_settings.h"

#include <windowsx.h>

#include <map>

namespace hull {
namespace {

using platform::TrayButton;
using platform::TrayLook;

class AreaIcons;

// One icon's shell entry: `look_` keeps the last look so that clicks know whether a menu may open,
// and `shown_` records whether the shell holds the entry, which decides between add and modify.
class AreaIcon final : public platform::TrayIcon {
  public:
    AreaIcon(AreaIcons& icons, HWND window, UINT id, platform::TrayIconOwner& owner)
        : icons_(icons), window_(window), id_(id), owner_(owner) {}
    ~AreaIcon() override;

    // A hidden look removes the entry; a visible one re-sends the whole entry each time. Only a
    // successful NIM_ADD sets version 4, which gives the message layout that the procedure
    // decodes. If the add fails, `shown_` stays false and the next show tries to add again.
    void show(const TrayLook& look) override {
        look_ = look;
        if (!look.visible)
            return withdraw();
        NOTIFYICONDATAW icon = notification_area::icon_of(window_, id_);
        icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_SHOWTIP;
        icon.uCallbackMessage = tray_message;
        // With no image, or one that gives no handle, the program's own icon is shown.
        HICON made = look.icon ? win32_window::icon_handle(*look.icon) : nullptr;
        icon.hIcon = made ? made : notification_area::program_icon();
        notification_area::copy_into(icon.szTip, look.tooltip);
        if (shown_) {
            Shell_NotifyIconW(NIM_MODIFY, &icon);
        } else if (Shell_NotifyIconW(NIM_ADD, &icon)) {
            shown_ = true;
            icon.uVersion = NOTIFYICON_VERSION_4;
            Shell_NotifyIconW(NIM_SETVERSION, &icon);
        }
        // The area keeps its own copy of the picture.
        if (made)
            DestroyIcon(made);
    }

    // The menu is read each time it opens.
    void menu_changed() override {}

    // What the area tells of a click on this icon, at `at` on the screen.
    void heard(UINT event, POINT at, const std::function<void()>& quit) {
        // Left and right clicks are reported to the owner before any menu opens; a middle click
        // never opens one.
        platform::Position where{at.x, at.y};
        switch (event) {
        case WM_LBUTTONUP:
            owner_.clicked(TrayButton::left, where);
            if (look_.has_menu && look_.menu_on_left_click)
                open_menu(at, quit);
            return;
        case WM_MBUTTONUP:
            return owner_.clicked(TrayButton::middle, where);
        case WM_CONTEXTMENU:
            owner_.clicked(TrayButton::right, where);
            if (look_.has_menu)
                open_menu(at, quit);
            return;
        default:
            return;
        }
    }

  private:
    void withdraw() {
        if (!shown_)
            return;
        NOTIFYICONDATAW icon = notification_area::icon_of(window_, id_);
        Shell_NotifyIconW(NIM_DELETE, &icon);
        shown_ = false;
    }

    void open_menu(POINT at, const std::function<void()>& quit) {
        auto view = owner_.menu();
        if (!view)
            return;
        win32_menus::NativeMenu menu(*view, false);
        // Without the foreground, the menu would stay open when the user clicks elsewhere.
        SetForegroundWindow(window_);
        // TPM_RETURNCMD makes the call return the chosen item's id instead of posting WM_COMMAND;
        // it returns 0 when the menu is dismissed.
        UINT chosen = static_cast<UINT>(TrackPopupMenu(
            menu.handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
        PostMessageW(window_, WM_NULL, 0, 0);
        auto command = chosen ? menu.command(chosen) : std::nullopt;
        if (!command)
            return;
        // The page's own items go back to the owner by their id; of the predefined ones, only Quit
        // does anything here.
        if (command->kind != platform::MenuView::Kind::predefined)
            return owner_.menu_item_chosen(command->id);
        // The other predefined items act on a window, which a tray menu has not.
        if (command->predefined == platform::PredefinedItem::quit)
            quit();
    }

    AreaIcons& icons_;
    HWND window_;
    UINT id_;
    platform::TrayIconOwner& owner_;
    TrayLook look_;
    bool shown_ = false;
};

class AreaIcons final : public platform::TrayIcons {
  public:
    explicit AreaIcons(std::function<void()> quit) : quit_(std::move(quit)) {}

    // The name is not used. If the message window cannot be made, no icon is made and nothing is
    // registered.
    Result<std::unique_ptr<platform::TrayIcon>> add(std::string_view, const TrayLook& look,
                                                    platform::TrayIconOwner& owner) override {
        HWND window = this->window();
        if (!window)
            return Error{"the notification area's window cannot be made"};
        // Ids start at 1 and only grow, so an id is not reused after its icon is gone.
        UINT id = ++last_id_;
        auto icon = std::make_unique<AreaIcon>(*this, window, id, owner);
        icons_[id] = icon.get();
        icon->show(look);
        return std::unique_ptr<platform::TrayIcon>(std::move(icon));
    }

    void forget(UINT id) { icons_.erase(id); }

  private:
    // The message window is made on first use and then kept. Storing `this` in its user data lets
    // the static procedure find these icons. A failed creation is tried again on the next add.
    HWND window() {
        if (!window_) {
            window_ = notification_area::message_window(tray_window_class, procedure);
            if (window_)
                SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        }
        return window_;
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        auto* self = reinterpret_cast<AreaIcons*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != tray_message || !self)
            return DefWindowProcW(window, message, wparam, lparam);
        // Version 4 puts the event in the low word of `lparam` and the icon's id in the high word,
        // with the screen point in `wparam`. A message for an id no longer in the map is dropped.
        auto found = self->icons_.find(HIWORD(lparam));
        if (found != self->icons_.end())
            found->second->heard(LOWORD(lparam), POINT{GET_X_LPARAM(wparam), GET_Y_LPARAM(wparam)},
                                 self->quit_);
        return 0;
    }

    std::function<void()> quit_;
    HWND window_ = nullptr;
    UINT last_id_ = 0;
    std::map<UINT, AreaIcon*> icons_;
};

// The shell entry is deleted before the id leaves the map, so no later click is routed to this
// icon.
AreaIcon::~AreaIcon() {
    withdraw();
    icons_.forget(id_);
}

} // namespace

std::unique_ptr<platform::TrayIcons> notification_area_icons(std::function<void()> quit) {
    return std::make_unique<AreaIcons>(std::move(quit));
}

} // namespace hull
