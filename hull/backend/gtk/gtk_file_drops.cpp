#include "gtk_file_drops.h"

#include <string>
#include <vector>

namespace hull {
namespace {

struct Drag {
    std::string window;
    PlatformEvents& events;
    bool inside = false;   // a drag of files is over the view
    bool entered = false;  // its files are known and reported
    bool dropping = false; // the data asked for is the drop's
    guint pending_leave = 0;
    std::vector<std::string> paths;
    int x = 0, y = 0;
};

GdkAtom uri_list() {
    return gdk_atom_intern_static_string("text/uri-list");
}

bool carries_files(GdkDragContext* context) {
    if (gtk_drag_get_source_widget(context))
        return false;
    for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next)
        if (GDK_POINTER_TO_ATOM(target->data) == uri_list())
            return true;
    return false;
}

// Tells the drag's phase at its latest position, in physical pixels.
void report(GtkWidget* view, const Drag& drag, FileDrag::Phase phase) {
    int scale = gtk_widget_get_scale_factor(view);
    drag.events.file_drag(drag.window,
                          FileDrag{phase, drag.paths, {drag.x * scale, drag.y * scale}});
}

void forget(Drag& drag) {
    drag.inside = drag.entered = drag.dropping = false;
    drag.paths.clear();
}

// The pointer is over the view again (or dropping there): a leave GTK signalled before does not
// count, and the position is the latest.
void still_over(Drag& drag, gint x, gint y) {
    if (drag.pending_leave) {
        g_source_remove(drag.pending_leave);
        drag.pending_leave = 0;
    }
    drag.x = x;
    drag.y = y;
}

gboolean on_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    if (!carries_files(context))
        return FALSE;
    still_over(drag, x, y);
    if (!drag.inside) {
        drag.inside = true;
        gtk_drag_get_data(view, context, uri_list(), time);
    } else if (drag.entered) {
        report(view, drag, FileDrag::Phase::over);
    }
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
}

// GTK also signals a leave just before a drop, so a leave counts only if no drop follows.
void on_leave(GtkWidget* view, GdkDragContext*, guint, gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    if (!drag.inside)
        return;
    g_signal_stop_emission_by_name(view, "drag-leave");
    drag.pending_leave = g_idle_add(
        [](gpointer data) {
            auto& drag = *static_cast<Drag*>(data);
            drag.pending_leave = 0;
            if (drag.entered)
                drag.events.file_drag(drag.window, FileDrag{FileDrag::Phase::leave, {}, {}});
            forget(drag);
            return G_SOURCE_REMOVE;
        },
        &drag);
}

gboolean on_drop(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    if (!drag.inside)
        return FALSE;
    still_over(drag, x, y);
    drag.dropping = true;
    gtk_drag_get_data(view, context, uri_list(), time);
    return TRUE;
}

std::vector<std::string> local_paths(GtkSelectionData* selection) {
    std::vector<std::string> paths;
    char** uris = gtk_selection_data_get_uris(selection);
    for (char** uri = uris; uri && *uri; ++uri) {
        if (char* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    return paths;
}

void on_data(GtkWidget* view, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
             guint, guint time, gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    if (!drag.inside)
        return;
    g_signal_stop_emission_by_name(view, "drag-data-received");
    if (!drag.entered) {
        drag.paths = local_paths(selection);
        drag.entered = true;
        report(view, drag, FileDrag::Phase::enter);
    }
    if (drag.dropping) {
        report(view, drag, FileDrag::Phase::drop);
        gtk_drag_finish(context, TRUE, FALSE, time);
        forget(drag);
    }
}

} // namespace

void report_file_drops(WebKitWebView* view, std::string window, PlatformEvents& events) {
    auto* drag = new Drag{std::move(window), events, false, false, false, 0, {}, 0, 0};
    g_object_set_data_full(G_OBJECT(view), "hull-file-drops", drag, [](gpointer data) {
        auto* drag = static_cast<Drag*>(data);
        if (drag->pending_leave)
            g_source_remove(drag->pending_leave);
        delete drag;
    });
    g_signal_connect(view, "drag-motion", G_CALLBACK(on_motion), drag);
    g_signal_connect(view, "drag-leave", G_CALLBACK(on_leave), drag);
    g_signal_connect(view, "drag-drop", G_CALLBACK(on_drop), drag);
    g_signal_connect(view, "drag-data-received", G_CALLBACK(on_data), drag);
}

} // namespace hull
