/*
 * Reports a window's resizes, moves, focus changes, scale changes and close requests to
 * PlatformEvents, under the window's label. follow_window_events attaches a Followed record to the
 * window, freed with it, holding the label and the last size, position and focus reported. The
 * size, move and focus handlers compare against that record and report only a change; scale and
 * close report every time. The size comes from the content child's allocation.
 */
#include "gtk_window_events.h"

#include "gtk_window_state.h"

namespace hull {
namespace {

struct Followed {
    std::string label;
    PlatformEvents& events;
    platform::Size size;
    platform::Position position;
    bool active = false;
};

// Receives the window and finds the record through its object data.
void on_content_allocated(GtkWidget*, GdkRectangle*, gpointer data) {
    auto* window = GTK_WINDOW(data);
    auto* followed = static_cast<Followed*>(g_object_get_data(G_OBJECT(window), "hull-followed"));
    platform::Size size = inner_rect(window).size;
    // The record starts from an empty size, so the first allocation is reported unless it matches
    // that.
    if (size == followed->size)
        return;
    followed->size = size;
    followed->events.window_resized(followed->label, size);
}

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
    auto* followed = static_cast<Followed*>(data);
    platform::Position position = outer_rect(GTK_WINDOW(widget)).position;
    if (position != followed->position) {
        followed->position = position;
        followed->events.window_moved(followed->label, position);
    }
    // FALSE lets the configure event go on to other handlers.
    return FALSE;
}

void on_active_changed(GObject* window, GParamSpec*, gpointer data) {
    auto* followed = static_cast<Followed*>(data);
    bool active = gtk_window_is_active(GTK_WINDOW(window));
    if (active == followed->active)
        return;
    followed->active = active;
    followed->events.focus_changed(followed->label, active);
}

void on_scale_changed(GObject* window, GParamSpec*, gpointer data) {
    auto* followed = static_cast<Followed*>(data);
    followed->events.scale_changed(followed->label, gtk_widget_get_scale_factor(GTK_WIDGET(window)),
                                   inner_rect(GTK_WINDOW(window)).size);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* followed = static_cast<Followed*>(data);
    followed->events.close_requested(followed->label);
    // FALSE lets GTK go on with its default handling of the close after the page has been told.
    return FALSE;
}

} // namespace

void follow_window_events(GtkWindow* window, std::string label, PlatformEvents& events) {
    // The events are held by reference and must outlive the window.
    auto* followed = new Followed{std::move(label), events, {}, {}, false};
    g_object_set_data_full(G_OBJECT(window), "hull-followed", followed,
                           [](gpointer data) { delete static_cast<Followed*>(data); });
    // The size is followed only if the window already has a child at this point.
    if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(window)))
        g_signal_connect(content, "size-allocate", G_CALLBACK(on_content_allocated), window);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), followed);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(on_active_changed), followed);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_changed), followed);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), followed);
}

} // namespace hull
