#include "gtk_popups.h"

#include "hull/popup_window.h"

#include <memory>

namespace hull {
namespace {

constexpr int default_width = 800;
constexpr int default_height = 600;
// The engine reports a popup that asked for no size as 100 by 100, the smallest size a page may
// ask for; a popup that small is taken as one that did not ask.
constexpr int unasked_size = 100;

struct Popups {
    std::string product;
    PopupRegistrar registrar;
};

// A popup's window is named by its page's title, or by its address until the page has one, so
// that it is never taken for the main window.
void follow_title(WebKitWebView* popup, GParamSpec*, gpointer window) {
    const char* title = webkit_web_view_get_title(popup);
    const char* address = webkit_web_view_get_uri(popup);
    const char* name = title && *title ? title : address && *address ? address : nullptr;
    if (name)
        gtk_window_set_title(GTK_WINDOW(window), name);
}

// The popup's opener while it lives, as a strong reference.
std::unique_ptr<WebKitWebView, decltype(&g_object_unref)> opener_of(WebKitWebView* popup) {
    auto* opener = static_cast<GWeakRef*>(g_object_get_data(G_OBJECT(popup), "hull-opener"));
    return {opener ? static_cast<WebKitWebView*>(g_weak_ref_get(opener)) : nullptr, g_object_unref};
}

void on_ready_to_show(WebKitWebView* popup, gpointer data) {
    if (gtk_widget_get_parent(GTK_WIDGET(popup)))
        return; // shown already: the engine may say it twice
    auto opener = opener_of(popup);
    if (!opener) {
        // Nobody to show it for; the engine gave it to us unowned.
        g_object_ref_sink(popup);
        gtk_widget_destroy(GTK_WIDGET(popup));
        g_object_unref(popup);
        return;
    }
    auto* popups = static_cast<Popups*>(data); // the opener's, alive with it
    GtkWidget* owner = gtk_widget_get_toplevel(GTK_WIDGET(opener.get()));

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The page's address until it names itself.
    const char* address = webkit_web_view_get_uri(popup);
    gtk_window_set_title(GTK_WINDOW(window),
                         address && *address ? address : popups->product.c_str());
    GdkRectangle geometry{};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(popup), &geometry);
    gtk_window_set_default_size(GTK_WINDOW(window),
                                geometry.width > unasked_size ? geometry.width : default_width,
                                geometry.height > unasked_size ? geometry.height : default_height);
    if (owner && gtk_widget_is_toplevel(owner)) {
        gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(owner));
        gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
        gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER_ON_PARENT);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(popup));
    if (!popups->registrar(opener.get(), window, popup)) {
        gtk_widget_destroy(window);
        return;
    }
    g_signal_connect(popup, "notify::title", G_CALLBACK(follow_title), window);
    g_signal_connect(popup, "notify::uri", G_CALLBACK(follow_title), window);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(GTK_WIDGET(popup));
}

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (!address || !may_open_popup(address))
        return nullptr;
    // A related view shares the opener's web process and scripts, which keeps the engine's
    // opener relationship; the bridge in it answers to the popup's own window label.
    auto* popup = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", view, "user-content-manager",
                     webkit_web_view_get_user_content_manager(view), "settings",
                     webkit_web_view_get_settings(view), nullptr));
    GWeakRef* opener = g_new0(GWeakRef, 1);
    g_weak_ref_init(opener, view);
    g_object_set_data_full(G_OBJECT(popup), "hull-opener", opener, [](gpointer ref) {
        g_weak_ref_clear(static_cast<GWeakRef*>(ref));
        g_free(ref);
    });
    g_signal_connect(popup, "ready-to-show", G_CALLBACK(on_ready_to_show), data);
    return GTK_WIDGET(popup);
}

} // namespace

void allow_popups(WebKitWebView* view, std::string product, PopupRegistrar registrar) {
    auto* popups = new Popups{std::move(product), std::move(registrar)};
    g_object_set_data_full(G_OBJECT(view), "hull-popups", popups,
                           [](gpointer popups) { delete static_cast<Popups*>(popups); });
    g_signal_connect(view, "create", G_CALLBACK(on_create), popups);
}

} // namespace hull
