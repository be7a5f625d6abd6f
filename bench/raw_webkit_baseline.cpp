// The engine with nothing of ours: a GTK window, a web view, and a script message handler
// that replies: with the text it was sent; asked for "rgba", with 4 MiB as a string of one byte a
// character (this engine's replies carry strings whole but an ArrayBuffer as an empty object, so
// a string is the cheapest way it moves bytes); sent "greet:" and a name, with the shell's
// greeting for that name; sent a long text, with its length. The comparison script measures it
// beside the shell.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

namespace {

// As many bytes as a 1024 x 1024 RGBA image holds.
const std::string rgba(std::size_t(1024) * 1024 * 4, 'p');

JSCValue* answer_to(JSCValue* value, const char* text) {
    JSCContext* context = jsc_value_get_context(value);
    if (std::strcmp(text, "rgba") == 0)
        return jsc_value_new_string(context, rgba.c_str());
    if (std::strncmp(text, "greet:", 6) == 0) {
        std::string greeting = std::string("Hello, ") + (text + 6) +
                               "! This greeting comes from solvane's native side!";
        return jsc_value_new_string(context, greeting.c_str());
    }
    if (std::size_t length = std::strlen(text); length > 1024)
        return jsc_value_new_number(context, double(length));
    return jsc_value_new_string(context, text);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer) {
    char* text = jsc_value_to_string(value);
    JSCValue* answer = answer_to(value, text);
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
    // Its pages run in the engine's sandbox, as the shell's do, so that start-up compares alike.
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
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
