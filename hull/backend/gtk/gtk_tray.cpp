/*
 * Shows tray icons over D-Bus through the StatusNotifierItem protocol, with each icon's menu
 * served through the dbusmenu interface. Each StatusNotifierIcon opens a session-bus connection of
 * its own while visible, registers the item and menu objects on it, and registers with the watcher
 * whenever the watcher's name has an owner. Property and method calls are answered from the icon's
 * current TrayLook and from the owner's menu, fetched anew for each call. Clicks go to the owner,
 * menu choices to menu_item_chosen and Quit to the quit callback. show compares the old and new
 * look and emits signals only for what changed, while menu_changed raises the revision that hosts
 * compare against.
 */
#include "gtk_tray.h"

#include <gio/gio.h>

#include <cstdio>
#include <optional>

namespace hull {
namespace {

using platform::MenuView;
using platform::TrayButton;
using platform::TrayLook;

// Bus names and object paths of the two protocols; the item's Menu property points hosts at
// menu_path.
constexpr const char* watcher_name = "org.kde.StatusNotifierWatcher";
constexpr const char* item_path = "/StatusNotifierItem";
constexpr const char* item_interface = "org.kde.StatusNotifierItem";
constexpr const char* menu_path = "/MenuBar";
constexpr const char* menu_interface = "com.canonical.dbusmenu";

// Introspection for the item object; on_item_property and on_item_call answer what it declares.
constexpr const char* item_xml = R"xml(<node><interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
</interface></node>)xml";

// Introspection for the menu object served by on_menu_property and on_menu_call; GetLayout's
// layout type, (ia{sv}av), is what layout_of builds.
constexpr const char* menu_xml = R"xml(<node><interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
    <arg type="i" name="parentId" direction="in"/>
    <arg type="i" name="recursionDepth" direction="in"/>
    <arg type="as" name="propertyNames" direction="in"/>
    <arg type="u" name="revision" direction="out"/>
    <arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
    <arg type="ai" name="ids" direction="in"/>
    <arg type="as" name="propertyNames" direction="in"/>
    <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
    <arg type="i" name="id" direction="in"/>
    <arg type="s" name="name" direction="in"/>
    <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
    <arg type="i" name="id" direction="in"/>
    <arg type="s" name="eventId" direction="in"/>
    <arg type="v" name="data" direction="in"/>
    <arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
    <arg type="a(isvu)" name="events" direction="in"/>
    <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
    <arg type="i" name="id" direction="in"/>
    <arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
    <arg type="ai" name="ids" direction="in"/>
    <arg type="ai" name="updatesNeeded" direction="out"/>
    <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
    <arg type="a(ia{sv})" name="updatedProps"/>
    <arg type="a(ias)" name="removedProps"/>
  </signal>
  <signal name="LayoutUpdated">
    <arg type="u" name="revision"/>
    <arg type="i" name="parent"/>
  </signal>
  <signal name="ItemActivationRequested">
    <arg type="i" name="id"/>
    <arg type="u" name="timestamp"/>
  </signal>
</interface></node>)xml";

// Both documents are parsed once, on first use, and kept for the program's life. The argument is
// compared by pointer, so only item_xml selects the item interface and anything else gives the
// menu's.
GDBusInterfaceInfo* interface_of(const char* xml) {
    static GDBusNodeInfo* item = g_dbus_node_info_new_for_xml(item_xml, nullptr);
    static GDBusNodeInfo* menu = g_dbus_node_info_new_for_xml(menu_xml, nullptr);
    return (xml == item_xml ? item : menu)->interfaces[0];
}

// The tray's pixel format: ARGB32 in network byte order, rows top-down.
GVariant* pixmaps_of(const std::shared_ptr<const RgbaImage>& icon) {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
    // A missing or zero-sized icon yields an empty array.
    if (icon && icon->width && icon->height) {
        // Each RGBA pixel becomes ARGB by moving alpha to the front: bytes 10,20,30,255 become
        // 255,10,20,30. A trailing partial pixel stays zero.
        std::vector<std::uint8_t> argb(icon->pixels.size());
        for (std::size_t at = 0; at + 3 < icon->pixels.size(); at += 4) {
            argb[at] = icon->pixels[at + 3];
            argb[at + 1] = icon->pixels[at];
            argb[at + 2] = icon->pixels[at + 1];
            argb[at + 3] = icon->pixels[at + 2];
        }
        // The fixed array copies the bytes, so argb may go out of scope after this.
        g_variant_builder_add(
            &list, "(ii@ay)", static_cast<gint32>(icon->width), static_cast<gint32>(icon->height),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
    }
    return g_variant_builder_end(&list);
}

// A dbusmenu label marks its mnemonic with `_`, so a plain `_` is doubled.
std::string label_of(const std::string& text) {
    // "a_b" becomes "a__b", which a host shows as a_b with no mnemonic.
    std::string label;
    for (char c : text) {
        label += c;
        if (c == '_')
            label += '_';
    }
    return label;
}

bool is_separator(const MenuView& item) {
    return item.kind == MenuView::Kind::predefined &&
           item.predefined == platform::PredefinedItem::separator;
}

// Predefined items other than Quit act on a window, which a tray menu has not.
bool acts_here(const MenuView& item) {
    return item.kind != MenuView::Kind::predefined ||
           item.predefined == platform::PredefinedItem::quit;
}

// The root carries only children-display and a separator only its type; other items get a label
// and an enabled flag, plus a checkmark or a submenu marker by kind.
GVariant* properties_of(const MenuView& item, bool root) {
    GVariantBuilder props;
    g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
    if (root) {
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
        return g_variant_builder_end(&props);
    }
    if (is_separator(item)) {
        g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
        return g_variant_builder_end(&props);
    }
    g_variant_builder_add(&props, "{sv}", "label",
                          g_variant_new_string(label_of(item.text).c_str()));
    // Predefined items other than Quit always show greyed out.
    g_variant_builder_add(&props, "{sv}", "enabled",
                          g_variant_new_boolean(item.enabled && acts_here(item)));
    if (item.kind == MenuView::Kind::check) {
        g_variant_builder_add(&props, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
        // toggle-state is 1 when checked and 0 when not.
        g_variant_builder_add(&props, "{sv}", "toggle-state", g_variant_new_int32(item.checked));
    }
    if (item.kind == MenuView::Kind::submenu)
        g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&props);
}

// The item's id on the bus: the root is 0, the others their page ids.
gint32 bus_id(const MenuView& item, bool root) {
    return root ? 0 : static_cast<gint32>(item.id);
}

// A negative depth never reaches 0 and lays out the whole tree; depth 1 gives the node with its
// direct children, each sent without children of its own.
GVariant* layout_of(const MenuView& item, bool root, int depth) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0)
        for (const MenuView& child : item.items)
            g_variant_builder_add(&children, "v", layout_of(child, false, depth - 1));
    return g_variant_new("(i@a{sv}av)", bus_id(item, root), properties_of(item, root), &children);
}

// Depth-first by id; a separator never matches, so the search goes on past it.
const MenuView* find_item(const MenuView& menu, gint32 id) {
    for (const MenuView& item : menu.items) {
        if (static_cast<gint32>(item.id) == id && !is_separator(item))
            return &item;
        if (const MenuView* inside = find_item(item, id))
            return inside;
    }
    return nullptr;
}

class StatusNotifierIcon final : public platform::TrayIcon {
  public:
    StatusNotifierIcon(std::string id, const TrayLook& look, platform::TrayIconOwner& owner,
                       std::function<void()> quit)
        : id_(std::move(id)), look_(look), owner_(owner), quit_(std::move(quit)) {
        // A hidden icon opens no connection until show makes it visible.
        if (look_.visible)
            publish();
    }

    ~StatusNotifierIcon() override { withdraw(); }

    void show(const TrayLook& look) override {
        // A change of visibility publishes or withdraws the whole item, so no per-property signal
        // follows it.
        TrayLook was = look_;
        look_ = look;
        if (look.visible != was.visible) {
            look.visible ? publish() : withdraw();
            return;
        }
        // Nothing is emitted without a connection, e.g. after publish failed.
        if (!bus_)
            return;
        if (look.title != was.title)
            signal_item("NewTitle", nullptr);
        if (look.icon != was.icon)
            signal_item("NewIcon", nullptr);
        if (look.tooltip != was.tooltip)
            signal_item("NewToolTip", nullptr);
        // Both flags change what current_menu and ItemIsMenu give, so either counts as a layout
        // change.
        if (look.has_menu != was.has_menu || look.menu_on_left_click != was.menu_on_left_click)
            menu_changed();
    }

    void menu_changed() override {
        // The revision rises even while withdrawn, so a later GetLayout reports a number above any
        // seen before. Parent 0 in LayoutUpdated tells hosts to fetch the whole menu again.
        ++revision_;
        if (bus_)
            g_dbus_connection_emit_signal(bus_, nullptr, menu_path, menu_interface, "LayoutUpdated",
                                          g_variant_new("(ui)", revision_, 0), nullptr);
    }

  private:
    // A connection of the icon's own, its objects on it, and its registration with the
    // watcher whenever there is one.
    void publish() {
        // Already published: a second call does nothing.
        if (bus_)
            return;
        GError* failed = nullptr;
        // A connection of its own, so that withdraw can close it, removing the item from the bus,
        // without closing the process's shared session connection.
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &failed);
        if (address)
            bus_ = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &failed);
        g_free(address);
        // On failure the icon stays unpublished; hiding and showing it again retries.
        if (!bus_) {
            std::fprintf(stderr, "tray icon `%s`: no session bus: %s\n", id_.c_str(),
                         failed ? failed->message : "unknown reason");
            g_clear_error(&failed);
            return;
        }
        // Keeps the process running when this connection closes.
        g_dbus_connection_set_exit_on_close(bus_, FALSE);
        // The tables are static because GDBus keeps pointers to them for as long as the objects
        // stay registered.
        static const GDBusInterfaceVTable item_table{on_item_call, on_item_property, nullptr, {}};
        static const GDBusInterfaceVTable menu_table{on_menu_call, on_menu_property, nullptr, {}};
        g_dbus_connection_register_object(bus_, item_path, interface_of(item_xml), &item_table,
                                          this, nullptr, nullptr);
        g_dbus_connection_register_object(bus_, menu_path, interface_of(menu_xml), &menu_table,
                                          this, nullptr, nullptr);
        // on_watcher runs each time the watcher name gains an owner, including straight away if it
        // has one, so the item registers again after the watcher restarts.
        watch_ = g_bus_watch_name_on_connection(bus_, watcher_name, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                on_watcher, on_no_watcher, this, nullptr);
    }

    void withdraw() {
        if (!bus_)
            return;
        // Watching stops before the close, so no watcher callback runs against a closed
        // connection.
        g_bus_unwatch_name(watch_);
        watch_ = 0;
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
        bus_ = nullptr;
    }

    static void on_watcher(GDBusConnection* bus, const char*, const char*, gpointer data) {
        auto* self = static_cast<StatusNotifierIcon*>(data);
        // Registers under the connection's unique name; the reply is not awaited.
        g_dbus_connection_call(bus, watcher_name, "/StatusNotifierWatcher", watcher_name,
                               "RegisterStatusNotifierItem",
                               g_variant_new("(s)", g_dbus_connection_get_unique_name(bus)),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
        // Re-arms the message, so a later loss of the watcher is reported again.
        self->said_no_watcher_ = false;
    }

    static void on_no_watcher(GDBusConnection*, const char*, gpointer data) {
        auto* self = static_cast<StatusNotifierIcon*>(data);
        // A missing watcher is reported once until one appears.
        if (self->said_no_watcher_)
            return;
        self->said_no_watcher_ = true;
        std::fprintf(stderr,
                     "tray icon `%s`: no StatusNotifierWatcher on the session bus; it shows "
                     "when one starts\n",
                     self->id_.c_str());
    }

    void signal_item(const char* signal, GVariant* parameters) {
        g_dbus_connection_emit_signal(bus_, nullptr, item_path, item_interface, signal, parameters,
                                      nullptr);
    }

    static void on_item_call(GDBusConnection*, const char*, const char*, const char*,
                             const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<StatusNotifierIcon*>(data);
        std::optional<TrayButton> button;
        // Activate is the left button, SecondaryActivate the middle and ContextMenu the right;
        // Scroll gets an empty reply and does nothing.
        if (g_strcmp0(method, "Activate") == 0)
            button = TrayButton::left;
        else if (g_strcmp0(method, "SecondaryActivate") == 0)
            button = TrayButton::middle;
        else if (g_strcmp0(method, "ContextMenu") == 0)
            button = TrayButton::right;
        // The reply goes out before the owner runs, so a slow handler does not keep the host
        // waiting.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (!button)
            return;
        gint32 x = 0, y = 0;
        g_variant_get(parameters, "(ii)", &x, &y);
        self->owner_.clicked(*button, platform::Position{x, y});
    }

    static GVariant* on_item_property(GDBusConnection*, const char*, const char*, const char*,
                                      const char* name, GError**, gpointer data) {
        const TrayLook& look = static_cast<StatusNotifierIcon*>(data)->look_;
        const std::string& id = static_cast<StatusNotifierIcon*>(data)->id_;
        if (g_strcmp0(name, "Category") == 0)
            return g_variant_new_string("ApplicationStatus");
        if (g_strcmp0(name, "Id") == 0)
            return g_variant_new_string(id.c_str());
        if (g_strcmp0(name, "Title") == 0)
            return g_variant_new_string(look.title.c_str());
        // Category, Status and WindowId are fixed; only the title, icon, tooltip and menu follow
        // the look.
        if (g_strcmp0(name, "Status") == 0)
            return g_variant_new_string("Active");
        if (g_strcmp0(name, "WindowId") == 0)
            return g_variant_new_int32(0);
        // No themed icon name: the icon is always sent as pixels.
        if (g_strcmp0(name, "IconName") == 0)
            return g_variant_new_string("");
        if (g_strcmp0(name, "IconPixmap") == 0)
            return pixmaps_of(look.icon);
        // The tooltip has no icon name and no pixmaps, carries its text as the title and has an
        // empty body.
        if (g_strcmp0(name, "ToolTip") == 0)
            return g_variant_new("(s@a(iiay)ss)", "", pixmaps_of(nullptr), look.tooltip.c_str(),
                                 "");
        if (g_strcmp0(name, "ItemIsMenu") == 0)
            return g_variant_new_boolean(look.has_menu && look.menu_on_left_click);
        if (g_strcmp0(name, "Menu") == 0)
            return g_variant_new_object_path(menu_path);
        return nullptr;
    }

    static GVariant* on_menu_property(GDBusConnection*, const char*, const char*, const char*,
                                      const char* name, GError**, gpointer) {
        // Fixed answers: dbusmenu version 3, left-to-right text, normal status and no icon theme
        // paths.
        if (g_strcmp0(name, "Version") == 0)
            return g_variant_new_uint32(3);
        if (g_strcmp0(name, "TextDirection") == 0)
            return g_variant_new_string("ltr");
        if (g_strcmp0(name, "Status") == 0)
            return g_variant_new_string("normal");
        if (g_strcmp0(name, "IconThemePath") == 0)
            return g_variant_new_strv(nullptr, 0);
        return nullptr;
    }

    // The page's menu as it is now; an empty one when it has none.
    MenuView current_menu() const {
        // Without has_menu, or when the owner gives no menu, the bus sees an empty root.
        return look_.has_menu ? owner_.menu().value_or(MenuView{}) : MenuView{};
    }

    // A node of the menu by its bus id, the root for 0.
    static const MenuView* node_of(const MenuView& menu, gint32 id) {
        return id == 0 ? &menu : find_item(menu, id);
    }

    void chosen(gint32 id) {
        MenuView menu = current_menu();
        // The root, unknown ids, disabled items, predefined items other than Quit and submenu
        // parents are all ignored.
        const MenuView* item = id == 0 ? nullptr : find_item(menu, id);
        if (!item || !item->enabled || !acts_here(*item) || !item->items.empty())
            return;
        // After acts_here, the only predefined item left is Quit.
        if (item->kind == MenuView::Kind::predefined)
            return quit_();
        owner_.menu_item_chosen(item->id);
    }

    static void on_menu_call(GDBusConnection*, const char*, const char*, const char*,
                             const char* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<StatusNotifierIcon*>(data);
        // The menu is fetched anew for each call, and ids are looked up in this copy.
        MenuView menu = self->current_menu();
        if (g_strcmp0(method, "GetLayout") == 0) {
            // depth stays -1 if unread; the requested property names are ignored and every
            // property is sent.
            gint32 parent = 0, depth = -1;
            g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
            const MenuView* node = node_of(menu, parent);
            // An unknown parent id is an error rather than an empty layout.
            if (!node)
                return g_dbus_method_invocation_return_dbus_error(
                    invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such menu item");
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(u@(ia{sv}av))", self->revision_,
                                          layout_of(*node, parent == 0, depth)));
        } else if (g_strcmp0(method, "GetGroupProperties") == 0) {
            GVariantIter* ids = nullptr;
            g_variant_get(parameters, "(ai@as)", &ids, nullptr);
            GVariantBuilder found;
            g_variant_builder_init(&found, G_VARIANT_TYPE("a(ia{sv})"));
            gint32 id = 0;
            // Unknown ids are skipped, so the reply may hold fewer entries than were asked for.
            while (g_variant_iter_next(ids, "i", &id))
                if (const MenuView* node = node_of(menu, id))
                    g_variant_builder_add(&found, "(i@a{sv})", id, properties_of(*node, id == 0));
            g_variant_iter_free(ids);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &found));
        } else if (g_strcmp0(method, "GetProperty") == 0) {
            gint32 id = 0;
            const char* name = nullptr;
            g_variant_get(parameters, "(i&s)", &id, &name);
            const MenuView* node = node_of(menu, id);
            // properties_of returns a floating value; sinking and then unreferencing it frees it,
            // while the looked-up value keeps a reference of its own.
            GVariant* props = node ? properties_of(*node, id == 0) : nullptr;
            GVariant* value = props ? g_variant_lookup_value(props, name, nullptr) : nullptr;
            if (props)
                g_variant_unref(g_variant_ref_sink(props));
            // An unknown id or a property the item lacks, such as label on a separator, is an
            // error.
            if (!value)
                return g_dbus_method_invocation_return_dbus_error(
                    invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such property");
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
            // The (v) wrapper took its own reference, so the lookup's is dropped here.
            g_variant_unref(value);
        } else if (g_strcmp0(method, "Event") == 0) {
            gint32 id = 0;
            const char* event = nullptr;
            g_variant_get(parameters, "(i&s@vu)", &id, &event, nullptr, nullptr);
            // Only clicked chooses an item; other events are acknowledged and ignored.
            bool clicked = g_strcmp0(event, "clicked") == 0;
            g_dbus_method_invocation_return_value(invocation, nullptr);
            if (clicked)
                self->chosen(id);
        } else if (g_strcmp0(method, "EventGroup") == 0) {
            GVariantIter* events = nullptr;
            g_variant_get(parameters, "(a(isvu))", &events);
            std::vector<gint32> clicked;
            gint32 id = 0;
            const char* event = nullptr;
            while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr))
                if (g_strcmp0(event, "clicked") == 0)
                    clicked.push_back(id);
            g_variant_iter_free(events);
            // No id errors are reported, even for ids that turn out to be unknown.
            g_dbus_method_invocation_return_value(invocation, g_variant_new_parsed("(@ai [],)"));
            // Clicks are handled in event order, each against a freshly fetched menu.
            for (gint32 chosen : clicked)
                self->chosen(chosen);
        } else if (g_strcmp0(method, "AboutToShow") == 0) {
            // Never asks the host to refetch; LayoutUpdated from menu_changed does that instead.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
        } else if (g_strcmp0(method, "AboutToShowGroup") == 0) {
            g_dbus_method_invocation_return_value(invocation,
                                                  g_variant_new_parsed("(@ai [], @ai [])"));
        } else {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        }
    }

    std::string id_;
    TrayLook look_;
    platform::TrayIconOwner& owner_;
    std::function<void()> quit_;
    // Null while unpublished; show checks it before calling signal_item, which does not.
    GDBusConnection* bus_ = nullptr;
    guint watch_ = 0;
    // Starts at 1 and only grows, raised by menu_changed and reported with each layout.
    guint32 revision_ = 1;
    // Set while a missing watcher has been reported and cleared when one appears.
    bool said_no_watcher_ = false;
};

class StatusNotifierIcons final : public platform::TrayIcons {
  public:
    StatusNotifierIcons(std::string application_id, std::function<void()> quit)
        : application_id_(std::move(application_id)), quit_(std::move(quit)) {}

    Result<std::unique_ptr<platform::TrayIcon>> add(std::string_view id, const TrayLook& look,
                                                    platform::TrayIconOwner& owner) override {
        // Each icon's bus Id joins the application id and the icon id with a dot: app and main
        // give app.main.
        return std::unique_ptr<platform::TrayIcon>(std::make_unique<StatusNotifierIcon>(
            application_id_ + "." + std::string(id), look, owner, quit_));
    }

  private:
    std::string application_id_;
    std::function<void()> quit_;
};

} // namespace

std::unique_ptr<platform::TrayIcons> status_notifier_icons(std::string application_id,
                                                           std::function<void()> quit) {
    return std::make_unique<StatusNotifierIcons>(std::move(application_id), std::move(quit));
}

} // namespace hull
