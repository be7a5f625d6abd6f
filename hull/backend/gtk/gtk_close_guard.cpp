#include "gtk_close_guard.h"

#include "hull/close_guard.h"

#include <utility>

namespace hull {
namespace {

// A window's close guard over the engine: the page's unload handlers run by asking the web view
// to close, and its "Leave page?" comes as a script dialog.
class GtkCloseGuard final : public CloseGuardWindow {
  public:
    GtkCloseGuard(GtkWidget* window, WebKitWebView* view, bool page_may_close)
        : window_(window), view_(view), guard(*this, page_may_close) {}
    ~GtkCloseGuard() override { stop_timer(); }

    bool ask_page() override {
        webkit_web_view_try_close(view_);
        return true;
    }
    void start_timer(unsigned ms) override {
        stop_timer();
        timer_ = g_timeout_add(ms, on_timeout, this);
    }
    void stop_timer() override {
        if (timer_)
            g_source_remove(std::exchange(timer_, 0));
    }
    void close_window() override { gtk_widget_destroy(window_); }

    GtkWidget* window() const { return window_; }

  private:
    static gboolean on_timeout(gpointer data) {
        auto* self = static_cast<GtkCloseGuard*>(data);
        self->timer_ = 0;
        self->guard.timed_out();
        return G_SOURCE_REMOVE;
    }

    GtkWidget* window_;
    WebKitWebView* view_;
    guint timer_ = 0;

  public:
    CloseGuard guard;
};

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<GtkCloseGuard*>(data)->guard.close_requested();
    return TRUE;
}

// The page agreed to close, or closes itself.
void on_close(WebKitWebView*, gpointer data) {
    static_cast<GtkCloseGuard*>(data)->guard.page_let_go();
}

// The page's question while it is on screen. Gone unanswered, with its window, the page is left.
struct Question {
    GtkCloseGuard* owner;
    WebKitScriptDialog* dialog;
    bool answered = false;
    ~Question() {
        if (!answered)
            webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
    }
};

void on_answer(GtkDialog* box, int response, gpointer data) {
    auto* question = static_cast<Question*>(data);
    GtkCloseGuard* owner = question->owner;
    bool leave = response == GTK_RESPONSE_ACCEPT;
    question->answered = true;
    webkit_script_dialog_confirm_set_confirmed(question->dialog, leave);
    gtk_widget_destroy(GTK_WIDGET(box));
    // Last: leaving may close the window, and the guard with it.
    owner->guard.answered(leave);
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
    auto* owner = static_cast<GtkCloseGuard*>(data);
    if (webkit_script_dialog_get_dialog_type(dialog) !=
            WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM ||
        !owner->guard.page_asks())
        return FALSE;
    auto* question = new Question{owner, webkit_script_dialog_ref(dialog)};
    // Not modal: the window's own close button must still close it at once.
    GtkWidget* box =
        gtk_message_dialog_new(GTK_WINDOW(owner->window()), GTK_DIALOG_DESTROY_WITH_PARENT,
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
    auto* owner = new GtkCloseGuard(window, view, page_may_close);
    g_object_set_data_full(G_OBJECT(window), "hull-close-guard", owner,
                           [](gpointer owner) { delete static_cast<GtkCloseGuard*>(owner); });
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), owner);
    g_signal_connect(view, "close", G_CALLBACK(on_close), owner);
    g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), owner);
}

} // namespace hull
