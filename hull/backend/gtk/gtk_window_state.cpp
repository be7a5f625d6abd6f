/*
 * Reads a GTK window's geometry and state into the platform's types, turning GTK's logical pixels
 * into physical ones by the window's integer scale factor. Geometry and GDK state flags depend on
 * the window's GdkWindow, so before realisation both rectangles are empty and the fullscreen,
 * minimised and maximised flags read false.
 */
#include "gtk_window_state.h"

#include "gtk_desktop.h"

namespace hull {
namespace {

// Widening to 64 bits before multiplying keeps large coordinates from overflowing. At scale 2, a
// point at (10, 20) becomes (20, 40).
platform::Rect scaled(int x, int y, int width, int height, int scale) {
    return {{std::int64_t(x) * scale, std::int64_t(y) * scale},
            {std::int64_t(width) * scale, std::int64_t(height) * scale}};
}

} // namespace

platform::Rect inner_rect(GtkWindow* window) {
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (!content || !surface)
        return {};
    int x = 0, y = 0, origin_x = 0, origin_y = 0;
    // The content's offset inside the window, added to the surface's origin on screen, gives the
    // content's screen position. This leaves out anything the window draws around its child.
    gtk_widget_translate_coordinates(content, GTK_WIDGET(window), 0, 0, &x, &y);
    gdk_window_get_origin(surface, &origin_x, &origin_y);
    return scaled(origin_x + x, origin_y + y, gtk_widget_get_allocated_width(content),
                  gtk_widget_get_allocated_height(content), scale);
}

platform::Rect outer_rect(GtkWindow* window) {
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (!surface)
        return {};
    GdkRectangle frame;
    // Frame extents include the decorations the window manager draws, so this rectangle can be
    // larger than the inner one.
    gdk_window_get_frame_extents(surface, &frame);
    return scaled(frame.x, frame.y, frame.width, frame.height, scale);
}

platform::WindowState read_window_state(GtkWindow* window, const WindowSettings& settings) {
    GtkWidget* widget = GTK_WIDGET(window);
    GdkWindow* surface = gtk_widget_get_window(widget);
    GdkWindowState state = surface ? gdk_window_get_state(surface) : GdkWindowState(0);
    const char* title = gtk_window_get_title(window);
    platform::WindowState out;
    out.title = title ? title : "";
    // With no theme in the settings, the desktop's current theme is reported and theme_fixed stays
    // false.
    out.theme = settings.theme.value_or(gtk_desktop::theme());
    out.theme_fixed = settings.theme.has_value();
    out.scale_factor = gtk_widget_get_scale_factor(widget);
    out.inner = inner_rect(window);
    out.outer = outer_rect(window);
    out.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
    out.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
    out.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
    out.focused = gtk_window_is_active(window);
    out.decorated = gtk_window_get_decorated(window);
    out.resizable = gtk_window_get_resizable(window);
    out.maximizable = settings.maximizable;
    out.minimizable = settings.minimizable;
    out.closable = gtk_window_get_deletable(window);
    out.visible = gtk_widget_get_visible(widget);
    out.enabled = gtk_widget_get_sensitive(widget);
    // GDK does not always hear the window manager's answer; the settings keep what was asked.
    out.always_on_top = (state & GDK_WINDOW_STATE_ABOVE) || settings.always_on_top;
    return out;
}

} // namespace hull
