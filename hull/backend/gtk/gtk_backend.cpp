// The Linux engine: GTK 3 windows holding WebKitGTK web views.
#include "hull/backend.h"
#include "hull/fatal.h"
#include "hull/thread.h"

#include "gtk_close_guard.h"
#include "gtk_navigation_keys.h"
#include "gtk_offline_page.h"
#include "gtk_permission_requests.h"
#include "gtk_popups.h"
#include "gtk_window_settings.h"
#include "webview_profile.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>

namespace hull {
namespace {

struct WebviewRecord {
    std::uint64_t id = 0; // tells a live web view from a new one at a reused address
    std::string window_label;
    std::string webview_label;
    GtkWidget* window = nullptr;
};

class GtkBackend;

// A page call's pending reply. The engine's message is answered on the UI thread, or just
// released there when the web view has gone or nobody answered.
struct PendingReply {
    GtkBackend* backend;
    WebKitUserMessage* message;
    WebKitWebView* view;
    std::uint64_t view_id;
    ~PendingReply();
};

class GtkBackend final : public Backend {
  public:
    GtkBackend(const AppContext& context, CallReceiver receiver)
        : context_(context), receiver_(std::move(receiver)),
          product_(context.config.product_name.value_or(context.package.name)),
          // Download events reach the page once native-to-page events exist.
          profile_(product_, nullptr) {}

    Status create_window(const WindowSettings& settings, const WebviewSetup& setup) override {
        auto web_context = profile_.context_for(settings, context_.config.identifier);
        if (!web_context)
            return Error{web_context.error()};

        WebKitUserContentManager* content = webkit_user_content_manager_new();
        for (const std::string& source : setup.scripts) {
            WebKitUserScript* script = webkit_user_script_new(
                source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, script);
            webkit_user_script_unref(script);
        }
        auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", *web_context,
                                                  "user-content-manager", content, nullptr));
        g_object_unref(content);

        GtkWindow* parent = nullptr;
        if (settings.parent) {
            for (const auto& [other, record] : webviews_)
                if (record.window_label == *settings.parent)
                    parent = GTK_WINDOW(record.window);
            if (!parent)
                return Error{"parent window `" + *settings.parent + "` does not exist"};
        }
        GtkWidget* window = build_window(settings, view, parent);
        attach(window, view, settings.label, false);

        webkit_web_view_load_uri(view, setup.address.to_string().c_str());
        if (settings.visible)
            gtk_widget_show_all(window);
        else
            gtk_widget_show(GTK_WIDGET(view));
        return success();
    }

    int run(std::function<void()> on_ready, ExitRequested on_exit_requested) override {
        on_ready_ = std::move(on_ready);
        on_exit_requested_ = std::move(on_exit_requested);
        // The ready event is the loop's first event.
        g_idle_add_full(
            G_PRIORITY_HIGH,
            [](gpointer self) {
                static_cast<GtkBackend*>(self)->on_ready_();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        gtk_main();
        return 0;
    }

    void post(std::function<void()> task) override {
        if (on_first_thread())
            return task();
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(task)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void release() override {
        releasing_ = true;
        while (!webviews_.empty())
            gtk_widget_destroy(webviews_.begin()->second.window);
    }

    bool alive(WebKitWebView* view, std::uint64_t id) const {
        auto found = webviews_.find(view);
        return found != webviews_.end() && found->second.id == id;
    }

  private:
    // Registers a window and its web view, and gives the web view what every page needs. Only
    // a popup's page may close its window itself.
    void attach(GtkWidget* window, WebKitWebView* view, const std::string& label, bool popup) {
        webviews_[view] = WebviewRecord{++last_webview_id_, label, label, window};
        g_signal_connect(view, "user-message-received", G_CALLBACK(on_user_message), this);
        g_signal_connect(window, "destroy", G_CALLBACK(on_window_destroyed), this);
        g_object_set_data(G_OBJECT(window), "hull-webview", view);
        bind_navigation_keys(window, view);
        guard_close(window, view, popup);
        replace_failed_loads(view, product_);
        ask_for_permissions(view, product_);
        allow_popups(
            view, product_, [this](WebKitWebView* opener, GtkWidget* window, WebKitWebView* popup) {
                auto found = webviews_.find(opener);
                if (found == webviews_.end())
                    return false;
                // Never "main": a popup gets the grants of no window.
                attach(window, popup,
                       found->second.window_label + "-popup-" + std::to_string(++last_popup_id_),
                       true);
                return true;
            });
    }

    static gboolean on_user_message(WebKitWebView* view, WebKitUserMessage* message,
                                    gpointer data) {
        auto* self = static_cast<GtkBackend*>(data);
        if (g_strcmp0(webkit_user_message_get_name(message), "hull-call") != 0)
            return FALSE;
        GVariant* parameters = webkit_user_message_get_parameters(message);
        auto found = self->webviews_.find(view);
        if (found == self->webviews_.end() || !parameters ||
            !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(say)")))
            return TRUE;
        const WebviewRecord& record = found->second;

        const char* frame_url = nullptr;
        GVariant* bytes = nullptr;
        g_variant_get(parameters, "(&s@ay)", &frame_url, &bytes);
        gsize length = 0;
        const auto* text =
            static_cast<const char*>(g_variant_get_fixed_array(bytes, &length, sizeof(char)));
        CallSender sender{record.window_label, record.webview_label, frame_url};

        auto pending = std::make_shared<PendingReply>(
            self, WEBKIT_USER_MESSAGE(g_object_ref(message)), view, record.id);
        self->receiver_(std::string_view(text ? text : "", length), sender,
                        [pending](bool ok, std::string json) {
                            WebKitUserMessage* answered = std::exchange(pending->message, nullptr);
                            pending->backend->post([backend = pending->backend,
                                                    view = pending->view, id = pending->view_id,
                                                    answered, ok, json = std::move(json)] {
                                if (backend->alive(view, id))
                                    webkit_user_message_send_reply(
                                        answered,
                                        webkit_user_message_new(
                                            "hull-reply", g_variant_new("(bs)", ok, json.c_str())));
                                g_object_unref(answered);
                            });
                        });
        g_variant_unref(bytes);
        return TRUE;
    }

    static void on_window_destroyed(GtkWidget* window, gpointer data) {
        auto* self = static_cast<GtkBackend*>(data);
        auto* view =
            static_cast<WebKitWebView*>(g_object_get_data(G_OBJECT(window), "hull-webview"));
        self->webviews_.erase(view);
        if (self->webviews_.empty() && !self->releasing_ && self->on_exit_requested_())
            gtk_main_quit();
    }

    const AppContext& context_;
    CallReceiver receiver_;
    std::string product_;
    WebviewProfile profile_;
    std::map<WebKitWebView*, WebviewRecord> webviews_;
    std::function<void()> on_ready_;
    ExitRequested on_exit_requested_;
    bool releasing_ = false;
    std::uint64_t last_webview_id_ = 0;
    std::uint64_t last_popup_id_ = 0;
};

PendingReply::~PendingReply() {
    if (message)
        backend->post([message = message] { g_object_unref(message); });
}

} // namespace

Result<std::unique_ptr<Backend>> create_backend(const AppContext& context,
                                                Backend::CallReceiver receiver) {
    if (!on_first_thread())
        fatal("the event loop must be created on the main thread");
    if (!gtk_init_check(nullptr, nullptr))
        return Error{"failed to initialise GTK: no display"};
    if (context.default_window_icon)
        set_default_window_icon(*context.default_window_icon);
    return std::unique_ptr<Backend>(std::make_unique<GtkBackend>(context, std::move(receiver)));
}

AssetOrigin asset_origin() {
    return AssetOrigin{"hull", "localhost", {}};
}

std::string_view os_name() {
    return "linux";
}

} // namespace hull
