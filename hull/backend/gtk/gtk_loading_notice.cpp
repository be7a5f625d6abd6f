/*
 * Shows a spinner and a sentence naming the server being waited for, in a popover at the top of a
 * web view, once a load has gone `slow_load_notice` without another load event. `show_slow_loads`
 * hangs one LoadingNotice on the view, which is freed along with the view. Every load-changed
 * event stops any pending timer or visible notice, and only a started load arms a new timer, which
 * calls `show` when it fires. A failed load also stops both.
 */
#include "gtk_loading_notice.h"

#include "hull/offline_page.h"

#include <gtk/gtk.h>

#include <chrono>
#include <utility>
#include <string>

namespace hull {
namespace {

struct LoadingNotice {
    WebKitWebView* view;
    GtkWidget* notice = nullptr; // while waiting
    guint timer = 0;

    ~LoadingNotice() { stop(); }

    void stop() {
        if (timer)
            g_source_remove(std::exchange(timer, 0));
        if (notice)
            gtk_widget_destroy(std::exchange(notice, nullptr));
    }

    void show() {
        // The timeout source ends itself by returning G_SOURCE_REMOVE right after this call, so
        // the id is cleared here to keep `stop` from removing a source that no longer exists.
        timer = 0;
        const char* address = webkit_web_view_get_uri(view);
        if (!address)
            return;
        notice = gtk_popover_new(GTK_WIDGET(view));
        // Not modal, so the page still gets input while the notice is up.
        gtk_popover_set_modal(GTK_POPOVER(notice), FALSE);
        gtk_popover_set_position(GTK_POPOVER(notice), GTK_POS_BOTTOM);
        GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
        gtk_container_set_border_width(GTK_CONTAINER(row), 6);
        GtkWidget* spinner = gtk_spinner_new();
        gtk_spinner_start(GTK_SPINNER(spinner));
        gtk_container_add(GTK_CONTAINER(row), spinner);
        gtk_container_add(GTK_CONTAINER(row),
                          gtk_label_new(waiting_sentence(authority_of(address)).c_str()));
        gtk_container_add(GTK_CONTAINER(notice), row);
        gtk_widget_show_all(row);
        // A 1×1 point at the middle of the view's top edge, under which the bottom-positioned
        // popover hangs; for an 800-pixel-wide view that is x = 400.
        GdkRectangle top{gtk_widget_get_allocated_width(GTK_WIDGET(view)) / 2, 0, 1, 1};
        gtk_popover_set_pointing_to(GTK_POPOVER(notice), &top);
        gtk_popover_popup(GTK_POPOVER(notice));
    }
};

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* loading = static_cast<LoadingNotice*>(data);
    loading->stop();
    if (event != WEBKIT_LOAD_STARTED)
        return;
    loading->timer = g_timeout_add(
        static_cast<guint>(std::chrono::milliseconds(slow_load_notice).count()),
        [](gpointer data) {
            static_cast<LoadingNotice*>(data)->show();
            return G_SOURCE_REMOVE;
        },
        loading);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, const char*, GError*, gpointer data) {
    static_cast<LoadingNotice*>(data)->stop();
    return FALSE;
}

} // namespace

void show_slow_loads(WebKitWebView* view) {
    auto* loading = new LoadingNotice{view};
    g_object_set_data_full(G_OBJECT(view), "hull-loading-notice", loading,
                           [](gpointer loading) { delete static_cast<LoadingNotice*>(loading); });
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), loading);
    g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), loading);
}

} // namespace hull
