// The engine with nothing of ours: a GTK window, a web view, and a script message handler
// that replies. The comparison script measures it beside the shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer) {
    char* text = jsc_value_to_string(value);
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), text);
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    g_free(text);
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 2) {
        g_printerr("usage: raw_webkit_baseline URL\n");
        return 2;
    }
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-with-reply-received::raw", G_CALLBACK(on_message),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "raw", nullptr);
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "raw baseline");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
