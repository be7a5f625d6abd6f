// Menu bars on real Win32 windows: built from the page's menu, replaced, and an item's command
// message telling the page which item it was.
#include "win32_backend_fixture.h"

#include "hull/platform_events.h"

namespace {

using hull::platform::MenuView;
using Kind = MenuView::Kind;

// Adds helpers for building menu views and reading a real HMENU back; the window, backend_,
// events_, open and main all come from Win32BackendTest.
class Win32Menus : public Win32BackendTest {
  protected:
    // Sets only id, kind and text; each test then fills in what its item needs, such as
    // accelerator, checked, enabled, icon or items.
    static MenuView item(std::uint32_t id, Kind kind, std::string text) {
        MenuView view;
        view.id = id;
        view.kind = kind;
        view.text = std::move(text);
        return view;
    }

    // Reads by position into a 64-character buffer, so longer text comes back cut short; the text
    // includes an item's accelerator after a tab.
    static std::wstring text_of(HMENU menu, int position) {
        wchar_t text[64]{};
        GetMenuStringW(menu, static_cast<UINT>(position), text, 64, MF_BYPOSITION);
        return text;
    }
};

TEST_F(Win32Menus, ShowsTheMenuBarAndTellsThePageWhichItemWasChosen) {
    HWND window = open(main());
    MenuView save = item(7, Kind::normal, "Save");
    save.accelerator = hull::Accelerator{hull::Accelerator::ctrl | hull::Accelerator::shift, "S"};
    MenuView wrap = item(8, Kind::check, "Wrap");
    wrap.checked = true;
    MenuView off = item(9, Kind::normal, "Off");
    off.enabled = false;
    MenuView file = item(3, Kind::submenu, "File");
    file.items = {save, wrap, off};
    // The bar is a Kind::menu whose items become the top-level entries, so File sits at position 0
    // with its three items beneath it.
    MenuView bar = item(1, Kind::menu, "");
    bar.items = {file};
    ASSERT_TRUE(backend_->show_window_menu("main", bar));

    HMENU shown = GetMenu(window);
    ASSERT_TRUE(shown);
    ASSERT_EQ(GetMenuItemCount(shown), 1);
    EXPECT_EQ(text_of(shown, 0), L"File");
    HMENU items = GetSubMenu(shown, 0);
    ASSERT_EQ(GetMenuItemCount(items), 3);
    // The accelerator Ctrl+Shift+S is shown as text after a tab in the item's own string, not as a
    // separate item.
    EXPECT_EQ(text_of(items, 0), L"Save\tCtrl+Shift+S");
    EXPECT_TRUE(GetMenuState(items, 1, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(items, 2, MF_BYPOSITION) & MF_GRAYED);

    events_.recorded_events.clear(); // the window's own events as it showed the bar
    // The low word carries the item's command ID; the high word is 0 for Wrap and 1 for Save, and
    // both still report an activation whose payload holds the page's own ids, 8 and then 7.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetMenuItemID(items, 1), 0), 0);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(GetMenuItemID(items, 0), 1), 0);
    ASSERT_EQ(events_.event_names(),
              (std::vector<std::string>{std::string(hull::menu_item_activated_event),
                                        std::string(hull::menu_item_activated_event)}));
    EXPECT_EQ(events_.recorded_events[0].payload, nlohmann::json({{"id", 8}}));
    EXPECT_EQ(events_.recorded_events[1].payload, nlohmann::json({{"id", 7}}));
    EXPECT_EQ(events_.recorded_events[0].target, hull::EventTarget::window("main"));

    // Passing nullopt takes the bar away; a label with no window fails.
    ASSERT_TRUE(backend_->show_window_menu("main", std::nullopt));
    EXPECT_FALSE(GetMenu(window));
    EXPECT_FALSE(backend_->show_window_menu("nowhere", bar));
}

TEST_F(Win32Menus, AnItemWithAnImageShowsItAsASmallPremultipliedBitmap) {
    HWND window = open(main());
    // Left half opaque red, right half transparent green, at twice the menu's picture size.
    int size = GetSystemMetrics(SM_CXSMICON);
    auto image = std::make_shared<hull::RgbaImage>();
    image->width = image->height = static_cast<std::uint32_t>(size * 2);
    for (std::uint32_t row = 0; row < image->height; ++row)
        for (std::uint32_t column = 0; column < image->width; ++column) {
            bool left = column < image->width / 2;
            // RGBA bytes: the left half is 255,0,0,255 and the right half is green with alpha 0.
            image->pixels.insert(image->pixels.end(),
                                 {std::uint8_t(left ? 255 : 0), std::uint8_t(left ? 0 : 255), 0,
                                  std::uint8_t(left ? 255 : 0)});
        }
    MenuView pictured = item(4, Kind::icon, "Pictured");
    pictured.icon = image;
    MenuView broken = item(5, Kind::icon, "Broken");
    broken.icon = std::make_shared<hull::RgbaImage>(); // no pixels: no picture
    MenuView plain = item(6, Kind::normal, "Plain");
    MenuView file = item(3, Kind::submenu, "File");
    file.items = {pictured, broken, plain};
    MenuView bar = item(1, Kind::menu, "");
    bar.items = {file};
    ASSERT_TRUE(backend_->show_window_menu("main", bar));
    HMENU items = GetSubMenu(GetMenu(window), 0);

    // Asks only for hbmpItem (MIIM_BITMAP), by position because the third argument is TRUE.
    auto bitmap_of = [&](UINT position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        GetMenuItemInfoW(items, position, TRUE, &info);
        return info.hbmpItem;
    };
    EXPECT_FALSE(bitmap_of(1));
    EXPECT_FALSE(bitmap_of(2));
    HBITMAP bitmap = bitmap_of(0);
    ASSERT_TRUE(bitmap);
    BITMAP shape{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof shape, &shape));
    EXPECT_EQ(shape.bmWidth, size);
    EXPECT_EQ(shape.bmHeight, size);
    EXPECT_EQ(shape.bmBitsPixel, 32);
    // bmBits is filled only for a DIB section, so a null here means the bitmap was not made over
    // pixel memory.
    const auto* pixels = static_cast<const std::uint8_t*>(shape.bmBits);
    ASSERT_TRUE(pixels);
    // Blue, green, red, alpha: opaque red on the left, nothing at all on the right.
    EXPECT_EQ(std::vector<int>(pixels, pixels + 4), (std::vector<int>{0, 0, 255, 255}));
    // The last pixel of the first row in memory: green with alpha 0 premultiplies to all zeros, so
    // none of the green is left.
    const std::uint8_t* right = pixels + (size - 1) * 4;
    EXPECT_EQ(std::vector<int>(right, right + 4), (std::vector<int>{0, 0, 0, 0}));

    ASSERT_TRUE(backend_->show_window_menu("main", std::nullopt));
    // GetObjectW returns 0 once the bitmap has been deleted, which shows that taking the menu away
    // frees its bitmaps too.
    EXPECT_EQ(GetObjectW(bitmap, sizeof shape, &shape), 0) << "freed with its menu";
}

} // namespace
