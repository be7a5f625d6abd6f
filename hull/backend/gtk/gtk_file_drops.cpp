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
    bool dropping = false; // dropped before the engine had the data
    guint pending_leave = 0;
    std::vector<std::string> paths;
    std::vector<std::string> dropped_uris; // what a drop the page left alone would open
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

gboolean on_motion(GtkWidget* view, GdkDragContext* context, gint x, gint y, guint, gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    if (!carries_files(context))
        return FALSE;
    still_over(drag, x, y);
    // The engine asks for the drag's data itself, and the paths are read from its answer.
    drag.inside = true;
    if (drag.entered)
        report(view, drag, FileDrag::Phase::over);
    return FALSE;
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

// The drop is reported; what it would open in place of the page is kept to refuse that.
void drop_reported(GtkWidget* view, Drag& drag) {
    report(view, drag, FileDrag::Phase::drop);
    drag.dropped_uris.clear();
    for (const std::string& path : drag.paths)
        if (char* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr)) {
            drag.dropped_uris.emplace_back(uri);
            g_free(uri);
        }
    forget(drag);
}

gboolean on_drop(GtkWidget* view, GdkDragContext*, gint x, gint y, guint, gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    if (!drag.inside)
        return FALSE;
    still_over(drag, x, y);
    // The engine then gives the page its drop, or the file input under the pointer its files.
    if (drag.entered)
        drop_reported(view, drag);
    else
        drag.dropping = true;
    return FALSE;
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

void on_data(GtkWidget* view, GdkDragContext*, gint, gint, GtkSelectionData* selection, guint,
             guint, gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    if (!drag.inside || gtk_selection_data_get_target(selection) != uri_list())
        return;
    if (!drag.entered) {
        drag.paths = local_paths(selection);
        drag.entered = true;
        report(view, drag, FileDrag::Phase::enter);
    }
    if (drag.dropping)
        drop_reported(view, drag);
}

// A drop the page did not take would open the file in place of the page: refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
    auto& drag = *static_cast<Drag*>(data);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || drag.dropped_uris.empty())
        return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    for (const std::string& dropped : drag.dropped_uris)
        if (uri && dropped == uri) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
    return FALSE;
}

} // namespace

void report_file_drops(WebKitWebView* view, std::string window, PlatformEvents& events) {
    auto* drag = new Drag{std::move(window), events, false, false, false, 0, {}, {}, 0, 0};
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
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), drag);
}

} // namespace hull
