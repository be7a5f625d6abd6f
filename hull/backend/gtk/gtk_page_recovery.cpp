/*
 * Carries out a PageRecovery's orders on one WebKit view and feeds it that view's process events.
 * recover_crashed_pages creates a GtkRecoveryOrders, ties its lifetime to the view through object
 * data, and connects the view's termination and responsiveness signals to it. Those handlers turn
 * WebKit's reasons and state into calls on the PageRecovery it owns, which calls back into reload,
 * show_failure, ask_wait_or_reload, withdraw_question or restart_hung_page. At most one
 * wait-or-reload dialog is held at a time, in question_.
 */
#include "gtk_page_recovery.h"

#include "gtk_offline_page.h"

#include <gtk/gtk.h>

#include <memory>
#include <utility>

namespace hull {
namespace {

class GtkRecoveryOrders final : public RecoveryOrders {
  public:
    GtkRecoveryOrders(WebKitWebView* view, std::string product,
                      std::function<void(ProcessEnd)> process_gone)
        : view_(view), process_gone_(std::move(process_gone)),
          recovery_(*this, std::move(product)) {}
    // Destroying the dialog here means its response handler, which holds this pointer, cannot fire
    // once the object is gone.
    ~GtkRecoveryOrders() override { withdraw_question(); }

    void reload(const std::string& address) override {
        webkit_web_view_load_uri(view_, address.c_str());
    }
    void show_failure(const std::string& address, const std::string& html) override {
        show_our_page(view_, address, html);
    }
    void ask_wait_or_reload(const std::string& question) override {
        // Any earlier question is destroyed first, so asking again replaces the dialog rather than
        // stacking a second one.
        withdraw_question();
        GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view_));
        // The dialog is parented to the view's toplevel only when that is a real window; otherwise
        // it stands alone.
        question_ = gtk_message_dialog_new(GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr,
                                           GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING,
                                           GTK_BUTTONS_NONE, "%s", question.c_str());
        gtk_window_set_title(GTK_WINDOW(question_), "Page not responding");
        gtk_dialog_add_buttons(GTK_DIALOG(question_), "_Wait", GTK_RESPONSE_REJECT, "_Reload",
                               GTK_RESPONSE_ACCEPT, nullptr);
        // Wait is the default, so pressing Enter keeps the page running.
        gtk_dialog_set_default_response(GTK_DIALOG(question_), GTK_RESPONSE_REJECT);
        g_signal_connect(question_, "response", G_CALLBACK(on_response), this);
        gtk_widget_show_all(question_);
    }
    void withdraw_question() override {
        if (question_)
            gtk_widget_destroy(std::exchange(question_, nullptr));
    }
    bool restart_hung_page(const std::string&) override {
        // The call always reports success; the process's end then arrives through on_terminated
        // like any other.
        webkit_web_view_terminate_web_process(view_);
        return true;
    }

    static void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                              gpointer data) {
        auto* self = static_cast<GtkRecoveryOrders*>(data);
        // Any reason other than the memory limit or an API request counts as a crash.
        ProcessEnd end =
            reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? ProcessEnd::memory_limit
            : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API   ? ProcessEnd::ended_on_request
                                                               : ProcessEnd::crashed;
        self->process_gone_(end);
        // A view with no address yet passes an empty string rather than null.
        const char* address = webkit_web_view_get_uri(view);
        self->recovery_.process_ended(end, address ? address : "");
    }

    static void on_responsiveness(WebKitWebView* view, GParamSpec*, gpointer data) {
        const char* address = webkit_web_view_get_uri(view);
        static_cast<GtkRecoveryOrders*>(data)->recovery_.responsiveness_changed(
            webkit_web_view_get_is_web_process_responsive(view), address ? address : "");
    }

  private:
    static void on_response(GtkDialog* dialog, gint response, gpointer data) {
        auto* self = static_cast<GtkRecoveryOrders*>(data);
        // A response from a dialog that has since been replaced is ignored.
        if (self->question_ != GTK_WIDGET(dialog))
            return;
        // question_ is cleared before answering, so a recovery that asks again from answered finds
        // no dialog to withdraw.
        gtk_widget_destroy(std::exchange(self->question_, nullptr));
        self->recovery_.answered(response == GTK_RESPONSE_ACCEPT);
    }

    WebKitWebView* view_;
    std::function<void(ProcessEnd)> process_gone_;
    PageRecovery recovery_;
    GtkWidget* question_ = nullptr;
};

} // namespace

void recover_crashed_pages(WebKitWebView* view, std::string product,
                           std::function<void(ProcessEnd)> process_gone) {
    auto* orders = new GtkRecoveryOrders(view, std::move(product), std::move(process_gone));
    // GObject deletes the orders when the view is finalized or this key is set again, so they live
    // exactly as long as the view.
    g_object_set_data_full(G_OBJECT(view), "hull-page-recovery", orders,
                           [](gpointer orders) { delete static_cast<GtkRecoveryOrders*>(orders); });
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(GtkRecoveryOrders::on_terminated),
                     orders);
    g_signal_connect(view, "notify::is-web-process-responsive",
                     G_CALLBACK(GtkRecoveryOrders::on_responsiveness), orders);
}

} // namespace hull
