// Tray icons in the notification area: an icon is there while it is shown, hidden and removed
// it goes, and the area's clicks reach its owner with the button and the point.
#include "win32_tray.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using hull::platform::TrayButton;

// Whether icon `id` of the tray's window is in the area: only an icon that is there can change.
bool icon_shown(HWND window, UINT id) {
    NOTIFYICONDATAW icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = id;
    return Shell_NotifyIconW(NIM_MODIFY, &icon);
}

struct Click {
    TrayButton button;
    hull::platform::Position at;
    bool operator==(const Click&) const = default;
};

class RecordingOwner final : public hull::platform::TrayIconOwner {
  public:
    std::vector<Click> clicks;
    std::optional<hull::platform::MenuView> menu() const override { return std::nullopt; }
    void clicked(TrayButton button, std::optional<hull::platform::Position> at) override {
        clicks.push_back({button, at.value_or(hull::platform::Position{-1, -1})});
    }
    void menu_item_chosen(std::uint32_t) override { ADD_FAILURE() << "no menu was opened"; }
};

TEST(Win32Tray, AnIconIsThereWhileShownAndItsClicksReachItsOwner) {
    auto icons = hull::notification_area_icons([] {});
    RecordingOwner owner;
    const hull::RgbaImage red{
        {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}, 2, 2};
    hull::platform::TrayLook look{std::make_shared<const hull::RgbaImage>(red), "Syncing", "Sync"};
    auto added = icons->add("main", look, owner);
    ASSERT_TRUE(added) << added.error();
    HWND window = FindWindowExW(HWND_MESSAGE, nullptr, hull::tray_window_class, nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(icon_shown(window, 1));

    for (UINT event : {WM_LBUTTONUP, WM_MBUTTONUP, WM_CONTEXTMENU, WM_MOUSEMOVE})
        SendMessageW(window, hull::tray_message, MAKEWPARAM(30, 40), MAKELPARAM(event, 1));
    SendMessageW(window, hull::tray_message, MAKEWPARAM(1, 1), MAKELPARAM(WM_LBUTTONUP, 7));
    EXPECT_EQ(owner.clicks, (std::vector<Click>{{TrayButton::left, {30, 40}},
                                                {TrayButton::middle, {30, 40}},
                                                {TrayButton::right, {30, 40}}}))
        << "a move, and a click on no icon of ours, are not clicks";

    look.visible = false;
    (*added)->show(look);
    EXPECT_FALSE(icon_shown(window, 1)) << "a hidden icon leaves the area";
    look.visible = true;
    (*added)->show(look);
    EXPECT_TRUE(icon_shown(window, 1));

    added->reset();
    EXPECT_FALSE(icon_shown(window, 1)) << "a removed icon leaves the area";
    SendMessageW(window, hull::tray_message, MAKEWPARAM(1, 1), MAKELPARAM(WM_LBUTTONUP, 1));
    EXPECT_EQ(owner.clicks.size(), 3u) << "a removed icon's late click reaches no one";
}

} // namespace
