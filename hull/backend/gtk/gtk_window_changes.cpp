/*
 * Turns each change a page asks of its window or web view into GTK and WebKitGTK calls, and
 * records in the window's settings what it changed. Both entry points visit a variant with a local
 * struct that has one overload per kind of change, and the Switch kind goes on to set_switch. The
 * cursor's shape and visibility live in a CursorChoice attached to the web view; each change to
 * either rebuilds one user style sheet, which replaces the previous one. Kinds GTK has no call for
 * return an error rather than doing nothing.
 */
#include "gtk_window_changes.h"

#include "gtk_window_settings.h"
#include "gtk_window_state.h"

#include <cmath>
#include <string>

namespace hull {
namespace {

namespace change = platform::window_change;
using Which = change::Switch::Which;

// What GTK has no way to do: never reached through the facilities, which answer these
// commands with their own text on Linux.
Error not_on_linux(std::string_view what) {
    return Error{std::string(what) + " is not supported on linux"};
}

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3, where a plain cast
// would give 2 and -2.
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

// The pointer in root coordinates, where a move or resize that follows it starts; false when
// its first button is no longer held. A move begun then would go on until the next click, as
// the window manager waits for the button it thinks is held to be let go.
bool held_pointer(GtkWindow* window, int& x, int& y) {
    // The pointer of the default display's seat is used whatever display the window is on; a null
    // screen asks only for root coordinates.
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // Starts with no buttons held, so a window without a GdkWindow yet always reports the button
    // as let go.
    GdkModifierType buttons = GdkModifierType(0);
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface)
        gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &buttons);
    // Any nonzero bit of the first-button mask gives true.
    return buttons & GDK_BUTTON1_MASK;
}

Error button_let_go() {
    return Error{"the first button was let go: the window moves or resizes while it is held"};
}

// Maps the page's edge onto GDK's edges.
GdkWindowEdge edge_of(change::StartResizeDragging::Edge edge) {
    using Edge = change::StartResizeDragging::Edge;
    switch (edge) {
    case Edge::north:
        return GDK_WINDOW_EDGE_NORTH;
    case Edge::south:
        return GDK_WINDOW_EDGE_SOUTH;
    case Edge::east:
        return GDK_WINDOW_EDGE_EAST;
    case Edge::west:
        return GDK_WINDOW_EDGE_WEST;
    case Edge::north_east:
        return GDK_WINDOW_EDGE_NORTH_EAST;
    case Edge::north_west:
        return GDK_WINDOW_EDGE_NORTH_WEST;
    case Edge::south_east:
        // South-east leaves the switch and falls to the final return, which also gives a value for
        // any edge outside the listed cases.
        break;
    case Edge::south_west:
        return GDK_WINDOW_EDGE_SOUTH_WEST;
    }
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// The page's cursor rules lose to this style sheet while it is in place: the engine sets the
// cursor itself from the page's styles, so the page's styles are where the cursor is decided.
void set_cursor_style(WebKitWebView* view, const char* cursor) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    // The sheet now in place is kept as object data on the view, so it can be found and removed
    // before its replacement is added.
    auto* previous =
        static_cast<WebKitUserStyleSheet*>(g_object_get_data(G_OBJECT(view), "hull-cursor-style"));
    if (previous)
        webkit_user_content_manager_remove_style_sheet(content, previous);
    WebKitUserStyleSheet* sheet = nullptr;
    if (cursor) {
        // For "pointer" the rule reads: html, html * { cursor: pointer !important; }.
        std::string rule = std::string("html, html * { cursor: ") + cursor + " !important; }";
        sheet = webkit_user_style_sheet_new(rule.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                            WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(content, sheet);
    }
    // Replacing the data under this key drops the previous sheet's reference through the destroy
    // notify. A null cursor stores null, which clears the key and leaves the page's own cursor
    // rules alone.
    g_object_set_data_full(G_OBJECT(view), "hull-cursor-style", sheet,
                           reinterpret_cast<GDestroyNotify>(webkit_user_style_sheet_unref));
}

// The cursor the page chose, and whether it shows; both end up in one style sheet.
struct CursorChoice {
    std::string name = "auto";
    bool visible = true;
};

// Created on first use and attached to the view, so it is freed when the view is.
CursorChoice& cursor_choice(WebKitWebView* view) {
    auto* choice = static_cast<CursorChoice*>(g_object_get_data(G_OBJECT(view), "hull-cursor"));
    if (!choice) {
        choice = new CursorChoice;
        g_object_set_data_full(G_OBJECT(view), "hull-cursor", choice,
                               [](gpointer data) { delete static_cast<CursorChoice*>(data); });
    }
    return *choice;
}

void restyle_cursor(WebKitWebView* view) {
    const CursorChoice& choice = cursor_choice(view);
    // Hidden wins over any name; the name "auto" means no sheet at all. For example, visible false
    // with name "text" gives "none", and visible true with name "auto" removes the sheet.
    set_cursor_style(view, !choice.visible         ? "none"
                           : choice.name == "auto" ? nullptr
                                                   : choice.name.c_str());
}

Status grab_cursor(GtkWindow* window, bool on) {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    if (!on) {
        // Releasing takes no window: it ends the grab held on the seat.
        gdk_seat_ungrab(seat);
        return success();
    }
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    // Grabbing needs a realised, shown window, whose GdkWindow is the grab's target.
    if (!surface || !gtk_widget_get_visible(GTK_WIDGET(window)))
        return Error{"the window must be shown to hold the cursor"};
    // Only the pointer is grabbed, with owner events on, so the program's own windows still get
    // their events as usual; any status other than success is reported as the cursor being held
    // elsewhere.
    if (gdk_seat_grab(seat, surface, GDK_SEAT_CAPABILITY_POINTER, TRUE, nullptr, nullptr, nullptr,
                      nullptr) != GDK_GRAB_SUCCESS)
        return Error{"the cursor is held by another window"};
    return success();
}

void center(GtkWindow* window) {
    GdkDisplay* display = gdk_display_get_default();
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    // The monitor is the one holding the window if it has a GdkWindow, else the primary, else the
    // first; with none, the window stays where it is.
    GdkMonitor* monitor = surface ? gdk_display_get_monitor_at_window(display, surface)
                                  : gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    platform::Size outer = outer_rect(window).size;
    // The outer size is divided by the widget's scale factor. For example, 1600x1200 at scale 2
    // gives 800x600; in a work area at x 0 and 1920 wide, x becomes (1920 - 800) / 2 = 560.
    int width = static_cast<int>(outer.width / scale),
        height = static_cast<int>(outer.height / scale);
    // Without a GdkWindow, the size GTK holds for the window is used instead.
    if (!surface)
        gtk_window_get_size(window, &width, &height);
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
}

// The switches with a field in the settings record it before any call that reads it. Minimised,
// maximised, fullscreen, enabled, ignoring the cursor, and the cursor grab are not recorded.
Status set_switch(GtkWindow* window, WebKitWebView* view, WindowSettings& settings,
                  change::Switch asked) {
    GtkWidget* widget = GTK_WIDGET(window);
    bool on = asked.on;
    switch (asked.which) {
    case Which::visible:
        settings.visible = on;
        on ? gtk_widget_show(widget) : gtk_widget_hide(widget);
        break;
    case Which::minimized:
        on ? gtk_window_iconify(window) : gtk_window_deiconify(window);
        break;
    case Which::maximized:
        on ? gtk_window_maximize(window) : gtk_window_unmaximize(window);
        break;
    case Which::fullscreen:
        on ? gtk_window_fullscreen(window) : gtk_window_unfullscreen(window);
        break;
    case Which::resizable:
        settings.resizable = on;
        gtk_window_set_resizable(window, on);
        // apply_window_functions reads the settings, so the field must be set before it runs.
        apply_window_functions(window, settings);
        break;
    case Which::maximizable:
        settings.maximizable = on;
        apply_window_functions(window, settings);
        break;
    case Which::minimizable:
        settings.minimizable = on;
        apply_window_functions(window, settings);
        break;
    case Which::closable:
        settings.closable = on;
        gtk_window_set_deletable(window, on);
        apply_window_functions(window, settings);
        break;
    case Which::decorations:
        settings.decorations = on;
        gtk_window_set_decorated(window, on);
        break;
    case Which::always_on_top:
        settings.always_on_top = on;
        gtk_window_set_keep_above(window, on);
        break;
    case Which::always_on_bottom:
        settings.always_on_bottom = on;
        gtk_window_set_keep_below(window, on);
        break;
    case Which::skip_taskbar:
        settings.skip_taskbar = on;
        gtk_window_set_skip_taskbar_hint(window, on);
        // Skipping the taskbar also keeps the window out of the pager.
        gtk_window_set_skip_pager_hint(window, on);
        break;
    case Which::focusable:
        settings.focusable = on;
        gtk_window_set_accept_focus(window, on);
        break;
    case Which::enabled:
        gtk_widget_set_sensitive(widget, on);
        break;
    case Which::visible_on_all_workspaces:
        settings.visible_on_all_workspaces = on;
        on ? gtk_window_stick(window) : gtk_window_unstick(window);
        break;
    case Which::ignore_cursor_events: {
        // An empty input shape lets every click through to the windows below.
        cairo_region_t* none = on ? cairo_region_create() : nullptr;
        gtk_widget_input_shape_combine_region(widget, none);
        if (none)
            cairo_region_destroy(none);
        break;
    }
    case Which::cursor_visible:
        // The visibility is stored next to the cursor's name, so the rebuilt sheet keeps whichever
        // name was chosen.
        cursor_choice(view).visible = on;
        restyle_cursor(view);
        break;
    case Which::cursor_grab:
        // The grab's own status is returned, so a failed grab reaches the page as an error.
        return grab_cursor(window, on);
    case Which::content_protected:
        return not_on_linux("capture protection");
    case Which::shadow:
        return not_on_linux("a window shadow");
    }
    return success();
}

} // namespace

Status apply_window_change(GtkWindow* window, WebKitWebView* view, WindowSettings& settings,
                           const platform::WindowChange& asked) {
    // Holds the settings by reference, so each overload writes straight to the window's own
    // record.
    struct Apply {
        GtkWindow* window;
        WebKitWebView* view;
        WindowSettings& settings;

        Status operator()(const change::Title& title) {
            settings.title = title.text;
            gtk_window_set_title(window, title.text.c_str());
            return success();
        }
        Status operator()(const change::Size& size) {
            // The settings keep the size as asked; only GTK gets it rounded, so 800.5 by 600.4 is
            // resized to 801 by 600.
            settings.width = size.width;
            settings.height = size.height;
            gtk_window_resize(window, rounded(size.width), rounded(size.height));
            return success();
        }
        Status operator()(const change::SizeLimit& limit) {
            // The bound picks which pair of fields the width and height go into; apply_size_limits
            // then reads them from the settings.
            bool min = limit.bound == change::SizeLimit::Bound::min;
            (min ? settings.min_width : settings.max_width) = limit.width;
            (min ? settings.min_height : settings.max_height) = limit.height;
            apply_size_limits(window, settings);
            return success();
        }
        Status operator()(const change::Position& position) {
            gtk_window_move(window, rounded(position.x), rounded(position.y));
            return success();
        }
        Status operator()(const change::Center&) {
            center(window);
            return success();
        }
        Status operator()(const change::Switch& asked) {
            return set_switch(window, view, settings, asked);
        }
        Status operator()(const change::Focus&) {
            gtk_window_present(window);
            return success();
        }
        Status operator()(const change::Close&) {
            gtk_window_close(window);
            return success();
        }
        Status operator()(const change::Destroy&) {
            gtk_widget_destroy(GTK_WIDGET(window));
            return success();
        }
        Status operator()(const change::StartDragging&) {
            int x = 0, y = 0;
            // A drag is started only while the first button is held, with button 1 and the
            // pointer's root position as its start.
            if (!held_pointer(window, x, y))
                return button_let_go();
            gtk_window_begin_move_drag(window, 1, x, y, GDK_CURRENT_TIME);
            return success();
        }
        Status operator()(const change::StartResizeDragging& asked) {
            int x = 0, y = 0;
            if (!held_pointer(window, x, y))
                return button_let_go();
            gtk_window_begin_resize_drag(window, edge_of(asked.edge), 1, x, y, GDK_CURRENT_TIME);
            return success();
        }
        Status operator()(const change::UserAttention& asked) {
            // Any kind of attention sets the urgency hint; an absent kind clears it.
            gtk_window_set_urgency_hint(window, asked.kind.has_value());
            return success();
        }
        Status operator()(const change::ThemeChange& asked) {
            // GTK 3 keeps one preference for the whole process.
            settings.theme = asked.theme;
            // An absent theme is recorded but leaves the process-wide preference as it was.
            if (asked.theme)
                g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                             *asked.theme == Theme::dark, nullptr);
            return success();
        }
        Status operator()(const change::Background& asked) {
            settings.background_color = asked.color;
            // No colour means opaque white.
            GdkRGBA color = to_gdk(asked.color.value_or(Color{255, 255, 255, 255}));
            webkit_web_view_set_background_color(view, &color);
            return success();
        }
        Status operator()(const change::Icon& asked) {
            if (!asked.image) {
                gtk_window_set_icon(window, nullptr);
                return success();
            }
            const RgbaImage& icon = *asked.image;
            // The pixels are copied into the bytes, which the pixbuf then references, so both our
            // references can be dropped at once. Rows are four bytes per pixel with no padding: a
            // 32 by 32 image has rows of 128 bytes and 4096 bytes in all.
            GBytes* pixels = g_bytes_new(icon.pixels.data(), icon.pixels.size());
            GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(
                pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
            g_bytes_unref(pixels);
            gtk_window_set_icon(window, pixbuf);
            g_object_unref(pixbuf);
            return success();
        }
        Status operator()(const change::CursorIcon& asked) {
            // "default" becomes "auto", which restyle_cursor treats as removing the sheet.
            cursor_choice(view).name = asked.name == "default" ? "auto" : asked.name;
            restyle_cursor(view);
            return success();
        }
        Status operator()(const change::CursorPosition& asked) {
            // The position is relative to the view: its GdkWindow's origin in root coordinates is
            // added. An origin of (100, 50) and an asked (10.4, 20.6) warp the pointer to (110,
            // 71).
            GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(view));
            if (!surface)
                return Error{"the window is not shown"};
            int x = 0, y = 0;
            gdk_window_get_origin(surface, &x, &y);
            GdkDevice* pointer =
                gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
            gdk_device_warp(pointer, gtk_widget_get_screen(GTK_WIDGET(window)),
                            x + rounded(asked.x), y + rounded(asked.y));
            return success();
        }
        Status operator()(const change::FullscreenOnMonitor& asked) {
            gtk_window_fullscreen_on_monitor(window, gtk_widget_get_screen(GTK_WIDGET(window)),
                                             static_cast<int>(asked.monitor));
            return success();
        }
        Status operator()(const change::ProgressBar&) { return not_on_linux("a progress bar"); }
        Status operator()(const change::OverlayIcon&) { return not_on_linux("an overlay icon"); }
        Status operator()(const change::Effects&) { return not_on_linux("window effects"); }
    };
    // Exactly one overload runs, the one for the kind the variant holds, and its status is the
    // result.
    return std::visit(Apply{window, view, settings}, asked);
}

// Changes here touch only the view; unlike the window's background, nothing is recorded in
// settings.
Status apply_webview_change(WebKitWebView* view, const platform::WebviewChange& asked) {
    namespace webview = platform::webview_change;
    struct Apply {
        WebKitWebView* view;

        Status operator()(const webview::Zoom& zoom) {
            webkit_web_view_set_zoom_level(view, zoom.factor);
            return success();
        }
        Status operator()(const webview::Background& asked) {
            GdkRGBA color = to_gdk(asked.color.value_or(Color{255, 255, 255, 255}));
            webkit_web_view_set_background_color(view, &color);
            return success();
        }
        Status operator()(const webview::Focus&) {
            gtk_widget_grab_focus(GTK_WIDGET(view));
            return success();
        }
        Status operator()(const webview::Print&) {
            WebKitPrintOperation* print = webkit_print_operation_new(view);
            webkit_print_operation_run_dialog(
                print, GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))));
            g_object_unref(print);
            return success();
        }
        Status operator()(const webview::Visible& asked) {
            asked.on ? gtk_widget_show(GTK_WIDGET(view)) : gtk_widget_hide(GTK_WIDGET(view));
            return success();
        }
        Status operator()(const webview::ClearBrowsingData&) {
            WebKitWebsiteDataManager* data =
                webkit_web_context_get_website_data_manager(webkit_web_view_get_context(view));
            // Every kind of data is cleared over all time (a timespan of 0). No callback is given,
            // so success is returned without waiting for the clearing to end.
            webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, nullptr,
                                              nullptr);
            return success();
        }
    };
    return std::visit(Apply{view}, asked);
}

} // namespace hull
