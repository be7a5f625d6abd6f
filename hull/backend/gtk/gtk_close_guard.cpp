#include "gtk_close_guard.h"

#include "hull/close_guard.h"

#include <utility>

namespace hull {
namespace {

struct CloseGuard {
    GtkWidget* window;
    WebKitWebView* view;
    bool page_may_close;
    bool closing = false;                 // a close request awaits the page's answer
    WebKitScriptDialog* asking = nullptr; // the page's question while it is on screen
    guint timer = 0;

    void stop_timer() {
        if (timer)
            g_source_remove(std::exchange(timer, 0));
    }
    ~CloseGuard() { stop_timer(); }
};

void close_now(CloseGuard* guard) {
    guard->stop_timer();
    gtk_widget_destroy(guard->window);
}

gboolean on_no_answer(gpointer data) {
    auto* guard = static_cast<CloseGuard*>(data);
    guard->timer = 0;
    if (!guard->asking)
        close_now(guard);
    return G_SOURCE_REMOVE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* guard = static_cast<CloseGuard*>(data);
    if (guard->closing)
        return FALSE; // asked twice: close now
    guard->closing = true;
    guard->timer = g_timeout_add(close_answer_time_ms, on_no_answer, guard);
    webkit_web_view_try_close(guard->view);
    return TRUE;
}

// The page agreed to close, or closes itself.
void on_close(WebKitWebView*, gpointer data) {
    auto* guard = static_cast<CloseGuard*>(data);
    if (guard->closing || guard->page_may_close)
        close_now(guard);
}

struct Question {
    CloseGuard* guard;
    WebKitScriptDialog* dialog;
    bool answered = false;
    ~Question() {
        // Gone unanswered, with its window: the page is left.
        if (!answered)
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        if (guard->asking == dialog)
            guard->asking = nullptr;
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
    }
};

void on_answer(GtkDialog* box, int response, gpointer data) {
    auto* question = static_cast<Question*>(data);
    bool leave = response == GTK_RESPONSE_ACCEPT;
    question->answered = true;
    webkit_script_dialog_confirm_set_confirmed(question->dialog, leave);
    if (!leave)
        question->guard->closing = false; // the user stays; the next request asks again
    gtk_widget_destroy(GTK_WIDGET(box));
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        return FALSE;
    auto* guard = static_cast<CloseGuard*>(data);
    guard->stop_timer(); // the user decides now, as long as it takes
    guard->asking = dialog;
    auto* question = new Question{guard, webkit_script_dialog_ref(dialog)};
    // Not modal: the window's own close button must still close it at once.
    GtkWidget* box =
        gtk_message_dialog_new(GTK_WINDOW(guard->window), GTK_DIALOG_DESTROY_WITH_PARENT,
                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Leave page?");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box),
                                             "Changes you made may not be saved.");
    gtk_window_set_title(GTK_WINDOW(box), "Leave page?");
    gtk_dialog_add_buttons(GTK_DIALOG(box), "_Stay", GTK_RESPONSE_REJECT, "_Leave",
                           GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
    g_signal_connect(box, "response", G_CALLBACK(on_answer), question);
    g_object_set_data_full(G_OBJECT(box), "hull-question", question,
                           [](gpointer question) { delete static_cast<Question*>(question); });
    gtk_widget_show(box);
    return TRUE;
}

} // namespace

void guard_close(GtkWidget* window, WebKitWebView* view, bool page_may_close) {
    auto* guard = new CloseGuard{window, view, page_may_close};
    g_object_set_data_full(G_OBJECT(window), "hull-close-guard", guard,
                           [](gpointer guard) { delete static_cast<CloseGuard*>(guard); });
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), guard);
    g_signal_connect(view, "close", G_CALLBACK(on_close), guard);
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), guard);
}

} // namespace hull
