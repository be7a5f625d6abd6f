/*
 * Turns WindowSettings into a GTK toplevel that holds a WebKit view. build_window sets title,
 * size, limits, window-manager hints and placement, applies the view's own settings and optional
 * zoom handlers, and then adds the view as the window's child. Functions that the window manager
 * enforces can only be set on a realised window, so a realize handler calls apply_window_functions
 * with a pointer to the settings, which must outlive the window. apply_size_limits and
 * apply_window_functions are public, so they can be called again with changed settings.
 */
#include "gtk_window_settings.h"

#include <algorithm>

namespace hull {
namespace {

// Transparency takes precedence over a background colour: a transparent view gets a fully clear
// background and background_color is ignored. Developer extras stay off unless devtools is set to
// true.
void apply_web_settings(const WindowSettings& settings, WebKitWebView* view) {
    WebKitSettings* web = webkit_web_view_get_settings(view);
    if (settings.user_agent)
        webkit_settings_set_user_agent(web, settings.user_agent->c_str());
    webkit_settings_set_enable_javascript(web, !settings.javascript_disabled);
    webkit_settings_set_enable_developer_extras(web, settings.devtools.value_or(false));
    if (settings.transparent) {
        GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
    } else if (settings.background_color) {
        GdkRGBA color = to_gdk(*settings.background_color);
        webkit_web_view_set_background_color(view, &color);
    }
    // Unsetting the drop target stops the view from accepting anything dragged onto it.
    if (!settings.drag_drop_enabled)
        gtk_drag_dest_unset(GTK_WIDGET(view));
}

// Ctrl with plus, minus or 0 zooms the page, as does Ctrl with the wheel.
gboolean on_zoom_key(GtkWidget*, GdkEventKey* event, gpointer data) {
    // Without Ctrl the key is left alone, because returning FALSE lets GTK keep propagating it to
    // the page.
    if (!(event->state & GDK_CONTROL_MASK))
        return FALSE;
    auto* view = WEBKIT_WEB_VIEW(data);
    double zoom = webkit_web_view_get_zoom_level(view);
    switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
        // Each step is 10%: from 1.0, three presses of plus give about 1.331, and one press of
        // minus then gives 1.21.
        zoom *= 1.1;
        break;
    case GDK_KEY_minus:
    case GDK_KEY_KP_Subtract:
        zoom /= 1.1;
        break;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
        zoom = 1.0;
        break;
    default:
        return FALSE;
    }
    // The level is held between 0.2 and 10.0, so at 9.5 another plus gives 10.0 rather than 10.45.
    webkit_web_view_set_zoom_level(view, std::clamp(zoom, 0.2, 10.0));
    return TRUE;
}

gboolean on_zoom_scroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    if (!(event->state & GDK_CONTROL_MASK))
        return FALSE;
    auto* view = WEBKIT_WEB_VIEW(data);
    double zoom = webkit_web_view_get_zoom_level(view);
    // Only discrete vertical wheel steps zoom; smooth and sideways scrolls fall through to the
    // page.
    if (event->direction == GDK_SCROLL_UP)
        zoom *= 1.1;
    else if (event->direction == GDK_SCROLL_DOWN)
        zoom /= 1.1;
    else
        return FALSE;
    webkit_web_view_set_zoom_level(view, std::clamp(zoom, 0.2, 10.0));
    return TRUE;
}

// Window-manager functions exist only once the window is realised.
void on_realize(GtkWidget* widget, gpointer data) {
    apply_window_functions(GTK_WINDOW(widget), *static_cast<const WindowSettings*>(data));
}

// Keeps the window inside its monitor's work area, less an optional margin.
void prevent_overflow(GtkWindow* window, const WindowSettings& settings) {
    GdkDisplay* display = gdk_display_get_default();
    // The primary monitor is preferred, then the first monitor; with neither, the window is left
    // where it was placed.
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    OverflowMargin margin;
    // A margin given in the settings shrinks the usable area, true uses a default OverflowMargin,
    // and false leaves the window untouched.
    if (const auto* given = std::get_if<OverflowMargin>(&*settings.prevent_overflow))
        margin = *given;
    else if (!std::get<bool>(*settings.prevent_overflow))
        return;
    // Example: a work area 1920 wide, a margin width of 20 and a requested width of 2500 give
    // 1900. The std::max below keeps a margin wider than the area from producing a zero or
    // negative size.
    int width = std::min<int>(static_cast<int>(settings.width), area.width - int(margin.width));
    int height = std::min<int>(static_cast<int>(settings.height), area.height - int(margin.height));
    gtk_window_resize(window, std::max(width, 1), std::max(height, 1));
    // The upper bound keeps the right edge inside the area less the margin. With x 500 in the
    // example above, the bound is 0+1920-20-1900 = 0, so x becomes 0.
    int x = std::clamp<int>(static_cast<int>(settings.x.value_or(area.x)), area.x,
                            std::max(area.x, area.x + area.width - int(margin.width) - width));
    int y = std::clamp<int>(static_cast<int>(settings.y.value_or(area.y)), area.y,
                            std::max(area.y, area.y + area.height - int(margin.height) - height));
    // The window is moved only when a position was requested, so a window placed by the window
    // manager keeps that placement.
    if (settings.x || settings.y)
        gtk_window_move(window, x, y);
}

} // namespace

// A pair of limits is sent only when one of its two values is set. A missing minimum becomes 0 and
// a missing maximum becomes G_MAXINT16 (32767), so a lone max_width still allows any height. With
// no limits at all the mask is zero.
void apply_size_limits(GtkWindow* window, const WindowSettings& settings) {
    GdkGeometry limits{};
    int hints = 0;
    if (settings.min_width || settings.min_height) {
        limits.min_width = static_cast<int>(settings.min_width.value_or(0));
        limits.min_height = static_cast<int>(settings.min_height.value_or(0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (settings.max_width || settings.max_height) {
        limits.max_width = static_cast<int>(settings.max_width.value_or(G_MAXINT16));
        limits.max_height = static_cast<int>(settings.max_height.value_or(G_MAXINT16));
        hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(window, nullptr, &limits, static_cast<GdkWindowHints>(hints));
}

void apply_window_functions(GtkWindow* window, const WindowSettings& settings) {
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (!surface)
        return;
    // All five functions start allowed and each disallowed one is cleared. For example, resizable
    // and closable set to false leave move, minimise and maximise.
    int functions =
        GDK_FUNC_MOVE | GDK_FUNC_RESIZE | GDK_FUNC_MINIMIZE | GDK_FUNC_MAXIMIZE | GDK_FUNC_CLOSE;
    if (!settings.resizable)
        functions &= ~GDK_FUNC_RESIZE;
    if (!settings.minimizable)
        functions &= ~GDK_FUNC_MINIMIZE;
    if (!settings.maximizable)
        functions &= ~GDK_FUNC_MAXIMIZE;
    if (!settings.closable)
        functions &= ~GDK_FUNC_CLOSE;
    gdk_window_set_functions(surface, static_cast<GdkWMFunction>(functions));
}

GdkRGBA to_gdk(const Color& color) {
    // Colour channels run from 0 to 255 and GDK's from 0.0 to 1.0, so 255 gives 1.0 and 128 gives
    // about 0.502.
    return GdkRGBA{color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
}

GtkWidget* build_window(const WindowSettings& settings, WebKitWebView* view, GtkWindow* parent) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, settings.title.c_str());
    gtk_window_set_default_size(window, static_cast<int>(settings.width),
                                static_cast<int>(settings.height));
    apply_size_limits(window, settings);

    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_deletable(window, settings.closable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_keep_above(window, settings.always_on_top);
    gtk_window_set_keep_below(window, settings.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
    // The pager hint also follows skip_taskbar, so a window kept out of the taskbar is kept out of
    // workspace switchers too.
    gtk_window_set_skip_pager_hint(window, settings.skip_taskbar);
    gtk_window_set_focus_on_map(window, settings.focus);
    gtk_window_set_accept_focus(window, settings.focusable);
    if (settings.visible_on_all_workspaces)
        gtk_window_stick(window);
    if (parent)
        gtk_window_set_transient_for(window, parent);

    // Centring wins over an explicit position, and a position is used only when both x and y are
    // given.
    if (settings.center)
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    else if (settings.x && settings.y)
        gtk_window_move(window, static_cast<int>(*settings.x), static_cast<int>(*settings.y));
    // The overflow check runs after placement so it can shrink the window and pull it back onto
    // the screen. Maximising and fullscreen come last and override the size it chose.
    if (settings.prevent_overflow)
        prevent_overflow(window, settings);
    if (settings.maximized)
        gtk_window_maximize(window);
    if (settings.fullscreen)
        gtk_window_fullscreen(window);

    // The dark-theme preference is a setting for the whole default screen, so it affects the
    // process's other windows too.
    if (settings.theme) {
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                     *settings.theme == Theme::dark, nullptr);
    }
    // An RGBA visual must be set before realisation. On screens without one the window stays
    // opaque, and app-paintable stops GTK from painting its background under the page.
    if (settings.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(widget);
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen))
            gtk_widget_set_visual(widget, visual);
        gtk_widget_set_app_paintable(widget, TRUE);
    }
    // The window lives as long as the settings it was made from, which its record keeps.
    g_signal_connect(widget, "realize", G_CALLBACK(on_realize),
                     const_cast<WindowSettings*>(&settings));

    apply_web_settings(settings, view);
    // Keys are caught on the window, so Ctrl+plus works wherever focus sits inside it, while wheel
    // events come from the view. Both handlers get the view as their data.
    if (settings.zoom_hotkeys_enabled) {
        g_signal_connect(widget, "key-press-event", G_CALLBACK(on_zoom_key), view);
        g_signal_connect(view, "scroll-event", G_CALLBACK(on_zoom_scroll), view);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    if (settings.focus)
        gtk_widget_grab_focus(GTK_WIDGET(view));
    return widget;
}

void set_default_window_icon(const RgbaImage& icon) {
    // Pixels are tightly packed 8-bit RGBA rows of width*4 bytes, so there must be at least
    // width*height*4 bytes. The pixbuf holds its own reference to the bytes and the default icon
    // holds one to the pixbuf, so both local references are dropped.
    GBytes* pixels = g_bytes_new(icon.pixels.data(), icon.pixels.size());
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
    g_bytes_unref(pixels);
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
}

} // namespace hull
