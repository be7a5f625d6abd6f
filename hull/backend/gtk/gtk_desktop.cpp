/*
 * Queries the default GDK display for its monitors, primary monitor, pointer position and theme
 * preference on every call, with nothing cached. Sizes and positions are multiplied by the integer
 * scale factor of the monitor concerned to give physical pixels.
 */
#include "gtk_desktop.h"

#include <string>

namespace hull::gtk_desktop {
namespace {

// Each value is widened to 64 bits before it is multiplied, so the product cannot overflow int.
// For example, x 1920 at scale 2 becomes 3840.
platform::Rect physical(const GdkRectangle& area, int scale) {
    return {{std::int64_t(area.x) * scale, std::int64_t(area.y) * scale},
            {std::int64_t(area.width) * scale, std::int64_t(area.height) * scale}};
}

// Uses "maker model" when both are known and the model alone when only it is known. Otherwise it
// gives a one-based label, so monitor index 2 becomes "Monitor 3". A maker without a model also
// gets the numbered label.
std::string monitor_name(GdkMonitor* monitor, int index) {
    const char* model = gdk_monitor_get_model(monitor);
    const char* maker = gdk_monitor_get_manufacturer(monitor);
    if (model && maker)
        return std::string(maker) + " " + model;
    if (model)
        return model;
    return "Monitor " + std::to_string(index + 1);
}

} // namespace

std::vector<platform::Monitor> monitors() {
    GdkDisplay* display = gdk_display_get_default();
    std::vector<platform::Monitor> list;
    // The list follows GDK's monitor indices, and primary_monitor returns an index in this same
    // order.
    for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle area, work;
        gdk_monitor_get_geometry(monitor, &area);
        gdk_monitor_get_workarea(monitor, &work);
        int scale = gdk_monitor_get_scale_factor(monitor);
        list.push_back({monitor_name(monitor, i), physical(area, scale), physical(work, scale),
                        double(scale)});
    }
    return list;
}

// Returns no index when GDK names no primary monitor or when the primary is not among the indexed
// monitors.
std::optional<std::size_t> primary_monitor() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i)
        if (gdk_display_get_monitor(display, i) == primary)
            return std::size_t(i);
    return std::nullopt;
}

platform::Position cursor_position() {
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    // The pointer position is scaled by the monitor under it, or by 1 when GDK finds no monitor at
    // that point.
    int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : 1;
    return {std::int64_t(x) * scale, std::int64_t(y) * scale};
}

Theme theme() {
    GtkSettings* settings = gtk_settings_get_default();
    gboolean prefer_dark = FALSE;
    char* name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &name, nullptr);
    std::string theme_name = name ? name : "";
    g_free(name);
    // A set GTK_THEME replaces the configured theme name.
    const char* forced = g_getenv("GTK_THEME");
    if (forced)
        theme_name = forced;
    for (char& c : theme_name)
        c = static_cast<char>(g_ascii_tolower(c));
    // Gives dark when the dark preference is on or when the lowercased name contains "dark"
    // anywhere, as in "Adwaita-dark" or "Adwaita:dark".
    return prefer_dark || theme_name.find("dark") != std::string::npos ? Theme::dark : Theme::light;
}

} // namespace hull::gtk_desktop
