#pragma once

#include "hull/platform/menus.h"
#include "hull/platform/types.h"
#include "hull/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hull::platform {

// What a tray icon shows.
struct TrayLook {
    std::shared_ptr<const RgbaImage> icon; // none: an empty icon
    std::string tooltip;
    std::string title;
    bool visible = true;
    bool menu_on_left_click = true; // with a menu, a left click opens it
    bool has_menu = false;
};

enum class TrayButton { left, middle, right };

// What a tray icon asks of its owner and tells it. On the UI thread.
class TrayIconOwner {
  public:
    virtual ~TrayIconOwner() = default;
    // The menu as it is now, asked for each time the tray shows it.
    virtual std::optional<MenuView> menu() const = 0;
    // `at`: where the desktop says the click was, in screen pixels, when it says.
    virtual void clicked(TrayButton button, std::optional<Position> at) = 0;
    // An item of the menu that is not predefined was chosen.
    virtual void menu_item_chosen(std::uint32_t id) = 0;
};

// One icon in the desktop's tray; destroying it withdraws it.
class TrayIcon {
  public:
    virtual ~TrayIcon() = default;
    virtual void show(const TrayLook& look) = 0;
    // The menu's items changed: a tray showing it asks again.
    virtual void menu_changed() = 0;
};

// The desktop's tray. UI thread only. `owner` outlives the icon.
class TrayIcons {
  public:
    virtual ~TrayIcons() = default;
    virtual Result<std::unique_ptr<TrayIcon>> add(std::string_view id, const TrayLook& look,
                                                  TrayIconOwner& owner) = 0;
};

} // namespace hull::platform
