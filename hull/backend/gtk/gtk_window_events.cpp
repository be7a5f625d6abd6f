#include "gtk_window_events.h"

#include "gtk_window_state.h"

#include "hull/platform_events.h"

namespace hull {
namespace {

struct Followed {
    WindowEventSink sink;
    platform::Size size;
    platform::Position position;
    bool active = false;
};

nlohmann::json size_json(platform::Size size) {
    return {{"width", size.width}, {"height", size.height}};
}

void on_content_allocated(GtkWidget*, GdkRectangle*, gpointer data) {
    auto* window = GTK_WINDOW(data);
    auto* followed = static_cast<Followed*>(g_object_get_data(G_OBJECT(window), "hull-followed"));
    platform::Size size = inner_rect(window).size;
    if (size == followed->size)
        return;
    followed->size = size;
    followed->sink(window_resized_event, size_json(size));
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
    auto* followed = static_cast<Followed*>(data);
    platform::Position position = outer_rect(GTK_WINDOW(widget)).position;
    if (position != followed->position) {
        followed->position = position;
        followed->sink(window_moved_event, {{"x", position.x}, {"y", position.y}});
    }
    return FALSE;
}

void on_active_changed(GObject* window, GParamSpec*, gpointer data) {
    auto* followed = static_cast<Followed*>(data);
    bool active = gtk_window_is_active(GTK_WINDOW(window));
    if (active == followed->active)
        return;
    followed->active = active;
    followed->sink(active ? window_focus_event : window_blur_event, nullptr);
}

void on_scale_changed(GObject* window, GParamSpec*, gpointer data) {
    auto* followed = static_cast<Followed*>(data);
    followed->sink(window_scale_factor_changed_event,
                   {{"scaleFactor", gtk_widget_get_scale_factor(GTK_WIDGET(window))},
                    {"size", size_json(inner_rect(GTK_WINDOW(window)).size)}});
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<Followed*>(data)->sink(window_close_requested_event, nullptr);
    return FALSE;
}

} // namespace

void follow_window_events(GtkWindow* window, WindowEventSink sink) {
    auto* followed = new Followed{std::move(sink), {}, {}, false};
    g_object_set_data_full(G_OBJECT(window), "hull-followed", followed,
                           [](gpointer data) { delete static_cast<Followed*>(data); });
    if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(window)))
        g_signal_connect(content, "size-allocate", G_CALLBACK(on_content_allocated), window);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), followed);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active_changed), followed);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_changed), followed);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), followed);
}

} // namespace hull
