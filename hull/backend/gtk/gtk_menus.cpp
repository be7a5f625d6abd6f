// Native menus on GTK 3: a menu bar packed above the web view, context menus, and
// accelerators in a group of the window's own.
#include "gtk_menus.h"

#include <cctype>
#include <memory>
#include <string>

namespace hull::gtk_menus {
namespace {

using platform::MenuView;
using platform::PredefinedItem;
using Kind = MenuView::Kind;

// What one item does when activated; owned by the item's widget.
struct ItemAction {
    // Shared by every item built in one `show_menu_bar` or `popup` call, and kept alive by any
    // action still holding it, including deferred copies.
    std::shared_ptr<const MenuTarget> target;
    std::uint32_t id;
    Kind kind;
    PredefinedItem predefined;
};

// When the window has no GdkWindow yet, it counts as not fullscreen, so the call asks for
// fullscreen.
void toggle_fullscreen(GtkWindow* window) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    bool fullscreen = native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    if (fullscreen)
        gtk_window_unfullscreen(window);
    else
        gtk_window_fullscreen(window);
}

// Window and program items act at once and return; the editing items only pick a command here and
// fall through to run it on the web view.
void run_predefined(const MenuTarget& target, PredefinedItem item) {
    const char* editing = nullptr;
    switch (item) {
    case PredefinedItem::copy:
        editing = WEBKIT_EDITING_COMMAND_COPY;
        break;
    case PredefinedItem::cut:
        editing = WEBKIT_EDITING_COMMAND_CUT;
        break;
    case PredefinedItem::paste:
        editing = WEBKIT_EDITING_COMMAND_PASTE;
        break;
    case PredefinedItem::select_all:
        editing = WEBKIT_EDITING_COMMAND_SELECT_ALL;
        break;
    case PredefinedItem::undo:
        editing = WEBKIT_EDITING_COMMAND_UNDO;
        break;
    case PredefinedItem::redo:
        editing = WEBKIT_EDITING_COMMAND_REDO;
        break;
    case PredefinedItem::minimize:
        return gtk_window_iconify(target.window);
    case PredefinedItem::maximize:
        // One item toggles: it unmaximizes a maximized window and maximizes any other.
        if (gtk_window_is_maximized(target.window))
            return gtk_window_unmaximize(target.window);
        return gtk_window_maximize(target.window);
    case PredefinedItem::fullscreen:
        return toggle_fullscreen(target.window);
    case PredefinedItem::close_window:
        return gtk_window_close(target.window);
    case PredefinedItem::quit:
        return target.quit();
    case PredefinedItem::about:
        return gtk_show_about_dialog(target.window, "program-name", g_get_application_name(),
                                     nullptr);
    case PredefinedItem::separator:
        return;
    }
    webkit_web_view_execute_editing_command(target.view, editing);
}

// The page hears of the item once its menu has closed, so that the menu it may change in
// answer is not the one still handling the click.
void on_activate(GtkMenuItem*, gpointer data) {
    // Predefined items never reach the page. Every other item is copied into an idle callback, so
    // the copy keeps its own reference to the target even if the page replaces the menu and
    // destroys the widget that owns the original.
    const auto* action = static_cast<const ItemAction*>(data);
    if (action->kind == Kind::predefined)
        return run_predefined(*action->target, action->predefined);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) {
            const auto* later = static_cast<const ItemAction*>(data);
            later->target->tell_page(later->id);
            return G_SOURCE_REMOVE;
        },
        new ItemAction(*action), [](gpointer data) { delete static_cast<ItemAction*>(data); });
}

// The key's value for GDK, from the accelerator's one name for it.
guint keyval_of(const std::string& key) {
    static const struct {
        const char* name;
        guint keyval;
    } named[] = {
        {"Enter", GDK_KEY_Return},
        {"Tab", GDK_KEY_Tab},
        {"Space", GDK_KEY_space},
        {"Backspace", GDK_KEY_BackSpace},
        {"Delete", GDK_KEY_Delete},
        {"Escape", GDK_KEY_Escape},
        {"Insert", GDK_KEY_Insert},
        {"Home", GDK_KEY_Home},
        {"End", GDK_KEY_End},
        {"PageUp", GDK_KEY_Page_Up},
        {"PageDown", GDK_KEY_Page_Down},
        {"Up", GDK_KEY_Up},
        {"Down", GDK_KEY_Down},
        {"Left", GDK_KEY_Left},
        {"Right", GDK_KEY_Right},
        {"Plus", GDK_KEY_plus},
        {"PrintScreen", GDK_KEY_Print},
        {"Pause", GDK_KEY_Pause},
        {"ContextMenu", GDK_KEY_Menu},
    };
    // Named keys are looked up first, so "Enter" maps to Return, not to a keyval by that name.
    for (const auto& [name, keyval] : named)
        if (key == name)
            return keyval;
    // Other multi-letter names go to GDK by name, e.g. "F5" gives GDK_KEY_F5.
    if (key.size() > 1) // F1 to F24
        return gdk_keyval_from_name(key.c_str());
    // A single character is lowercased, so "S" binds the 's' key; Shift has to come from the
    // modifiers.
    return gdk_unicode_to_keyval(
        static_cast<guint32>(std::tolower(static_cast<unsigned char>(key[0]))));
}

// Only the four known bits are mapped, with alt as GDK's MOD1. Any other bit is dropped.
GdkModifierType modifiers_of(unsigned modifiers) {
    unsigned out = 0;
    if (modifiers & Accelerator::ctrl)
        out |= GDK_CONTROL_MASK;
    if (modifiers & Accelerator::shift)
        out |= GDK_SHIFT_MASK;
    if (modifiers & Accelerator::alt)
        out |= GDK_MOD1_MASK;
    if (modifiers & Accelerator::super)
        out |= GDK_SUPER_MASK;
    return static_cast<GdkModifierType>(out);
}

// The widest a menu text shows, in characters; the rest is ellipsised. A page's text would
// otherwise set the menu bar's minimum width, and the window's with it, past the monitor.
constexpr int widest_menu_text = 60;

void ellipsize(GtkWidget* label) {
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    gtk_label_set_max_width_chars(GTK_LABEL(label), widest_menu_text);
}

GtkWidget* label_with_icon(const MenuView& item) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    if (item.icon) {
        // Pixels are read as 8-bit RGBA rows with no padding: a 32×32 icon has a stride of 128
        // bytes and takes 4096 bytes.
        GBytes* pixels = g_bytes_new(item.icon->pixels.data(), item.icon->pixels.size());
        GdkPixbuf* full = gdk_pixbuf_new_from_bytes(
            pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(item.icon->width),
            static_cast<int>(item.icon->height), static_cast<int>(item.icon->width * 4));
        // Scaled to a fixed 16×16 whatever its size. The image holds its own reference to `small`,
        // and the pixbuf holds one to the bytes, so all three can be released here.
        GdkPixbuf* small = gdk_pixbuf_scale_simple(full, 16, 16, GDK_INTERP_BILINEAR);
        gtk_container_add(GTK_CONTAINER(box), gtk_image_new_from_pixbuf(small));
        g_object_unref(small);
        g_object_unref(full);
        g_bytes_unref(pixels);
    }
    // An accel label, so an accelerator set on the item shows at the right of its text.
    GtkWidget* label = gtk_accel_label_new(item.text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    ellipsize(label);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    return box;
}

GtkWidget* build_menu(const MenuView& menu, const std::shared_ptr<const MenuTarget>& target,
                      GtkAccelGroup* accelerators);

GtkWidget* build_item(const MenuView& item, const std::shared_ptr<const MenuTarget>& target,
                      GtkAccelGroup* accelerators) {
    // Separators get no action, signal or accelerator.
    if (item.kind == Kind::predefined && item.predefined == PredefinedItem::separator)
        return gtk_separator_menu_item_new();
    GtkWidget* widget = nullptr;
    if (item.kind == Kind::check) {
        widget = gtk_check_menu_item_new_with_label(item.text.c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
    } else if (item.kind == Kind::icon) {
        widget = gtk_menu_item_new();
        gtk_container_add(GTK_CONTAINER(widget), label_with_icon(item));
    } else {
        widget = gtk_menu_item_new_with_label(item.text.c_str());
    }
    // An icon item's child is the box, not a label; its label was already ellipsized in
    // `label_with_icon`.
    if (item.kind != Kind::icon)
        ellipsize(gtk_bin_get_child(GTK_BIN(widget)));
    gtk_widget_set_sensitive(widget, item.enabled);
    // A submenu item opens its menu and gets no activate handler or accelerator of its own, so its
    // id never reaches the page.
    if (item.kind == Kind::submenu) {
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), build_menu(item, target, accelerators));
        return widget;
    }
    // The action is freed by the closure's destroy notify once the handler goes away with the
    // widget.
    auto* action = new ItemAction{target, item.id, item.kind, item.predefined};
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(on_activate), action,
        [](gpointer data, GClosure*) { delete static_cast<ItemAction*>(data); }, GConnectFlags(0));
    // Popups pass no group, so context menu items carry no shortcuts.
    if (item.accelerator && accelerators)
        gtk_widget_add_accelerator(widget, "activate", accelerators,
                                   keyval_of(item.accelerator->key),
                                   modifiers_of(item.accelerator->modifiers), GTK_ACCEL_VISIBLE);
    return widget;
}

// The items of `menu` into a GTK menu shell (a menu bar or a menu).
void fill(GtkWidget* shell, const MenuView& menu, const std::shared_ptr<const MenuTarget>& target,
          GtkAccelGroup* accelerators) {
    for (const MenuView& item : menu.items)
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), build_item(item, target, accelerators));
}

GtkWidget* build_menu(const MenuView& menu, const std::shared_ptr<const MenuTarget>& target,
                      GtkAccelGroup* accelerators) {
    GtkWidget* shell = gtk_menu_new();
    // Gives the menu's accel labels the group, so they show the keys bound on the bar's items.
    if (accelerators)
        gtk_menu_set_accel_group(GTK_MENU(shell), accelerators);
    fill(shell, menu, target, accelerators);
    return shell;
}

// The window's content as a column: the menu bar's place above the web view. Made the first
// time the window gets a menu bar.
GtkWidget* column_of(GtkWindow* window, WebKitWebView* view) {
    // A box already in the window is reused as is, so later bars go into the same column.
    GtkWidget* column = gtk_bin_get_child(GTK_BIN(window));
    if (GTK_IS_BOX(column))
        return column;
    GtkWidget* web = GTK_WIDGET(view);
    // Removing the view drops the window's reference to it, so this extra reference keeps it alive
    // until the box holds it.
    g_object_ref(web);
    gtk_container_remove(GTK_CONTAINER(window), web);
    column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // Packed at the end, so a bar packed at the start sits above it.
    gtk_box_pack_end(GTK_BOX(column), web, TRUE, TRUE, 0);
    g_object_unref(web);
    gtk_container_add(GTK_CONTAINER(window), column);
    gtk_widget_show(column);
    return column;
}

// Keys of the window's object data; each holds at most one thing per window.
constexpr const char* bar_key = "hull-menu-bar";
constexpr const char* accelerators_key = "hull-menu-accelerators";
constexpr const char* popup_key = "hull-popup-menu";

} // namespace

void show_menu_bar(const MenuTarget& target, const std::optional<MenuView>& menu) {
    GObject* window = G_OBJECT(target.window);
    // Destroying the strip also destroys the bar, its items and their actions.
    if (auto* old = static_cast<GtkWidget*>(g_object_get_data(window, bar_key)))
        gtk_widget_destroy(old);
    g_object_set_data(window, bar_key, nullptr);
    if (auto* old = static_cast<GtkAccelGroup*>(g_object_get_data(window, accelerators_key))) {
        gtk_window_remove_accel_group(target.window, old);
        // Removed from the window first; clearing the data then runs g_object_unref, dropping the
        // last reference taken here.
        g_object_set_data(window, accelerators_key, nullptr); // releases it
    }
    if (!menu)
        return;
    // The window takes its own reference, and the data holds the other, which the next call
    // releases.
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_window_add_accel_group(target.window, accelerators);
    g_object_set_data_full(window, accelerators_key, accelerators, g_object_unref);
    // A copy, so the items can outlive the caller's `target`.
    auto shared = std::make_shared<const MenuTarget>(target);
    GtkWidget* bar = gtk_menu_bar_new();
    fill(bar, *menu, shared, accelerators);
    // However many items the page puts in the bar, it asks for no width: what does not fit the
    // window is cut off on the right rather than widening the window.
    GtkWidget* strip = gtk_scrolled_window_new(nullptr, nullptr);
    // EXTERNAL scrolls the bar sideways without a scrollbar and asks no width of it; NEVER gives
    // the strip the bar's full height.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(strip), GTK_POLICY_EXTERNAL,
                                   GTK_POLICY_NEVER);
    GtkWidget* viewport = gtk_viewport_new(nullptr, nullptr);
    gtk_viewport_set_shadow_type(GTK_VIEWPORT(viewport), GTK_SHADOW_NONE);
    gtk_container_add(GTK_CONTAINER(viewport), bar);
    gtk_container_add(GTK_CONTAINER(strip), viewport);
    GtkWidget* column = column_of(target.window, target.view);
    gtk_box_pack_start(GTK_BOX(column), strip, FALSE, FALSE, 0);
    gtk_widget_show_all(strip);
    // Kept so that the next call, or one with no menu, can destroy this strip.
    g_object_set_data(window, bar_key, strip);
}

void popup(const MenuTarget& target, const MenuView& menu, std::optional<platform::Position> at) {
    // The copy of the target lives as long as the menu's item actions.
    GtkWidget* shell = build_menu(menu, std::make_shared<const MenuTarget>(target), nullptr);
    // Attached to the window, so the menu follows the window's screen and goes away with it.
    gtk_menu_attach_to_widget(GTK_MENU(shell), GTK_WIDGET(target.window), nullptr);
    // One context menu a window: a new one replaces the last.
    g_object_set_data_full(G_OBJECT(target.window), popup_key, shell,
                           [](gpointer menu) { gtk_widget_destroy(GTK_WIDGET(menu)); });
    gtk_widget_show_all(shell);
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(target.window));
    if (at && native) {
        // `at` is in physical pixels and GDK places in logical ones: (300, 200) at scale 2 becomes
        // (150, 100).
        int scale = gtk_widget_get_scale_factor(GTK_WIDGET(target.window));
        GdkRectangle point{static_cast<int>(at->x / scale), static_cast<int>(at->y / scale), 1, 1};
        gtk_menu_popup_at_rect(GTK_MENU(shell), native, &point, GDK_GRAVITY_NORTH_WEST,
                               GDK_GRAVITY_NORTH_WEST, nullptr);
    } else {
        // Without a position, or before the window has a GdkWindow, the menu opens at the pointer.
        gtk_menu_popup_at_pointer(GTK_MENU(shell), nullptr);
    }
}

} // namespace hull::gtk_menus
