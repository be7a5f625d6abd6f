/*
 * Connects WebKit's permission machinery to the program's SitePrompts. remember_site_prompts
 * attaches a SiteSettings (stored answers plus grants) to a web context and answers the context's
 * notification-permission setup from it. ask_site_prompts then gives each view of that context a
 * ViewPrompts, found again through object data, and connects the view's permission-request,
 * query-permission-state and load-changed signals. Requests become SiteRequests asked under the
 * origin last committed in the view and shown as non-modal dialogs, while Permissions API queries
 * are answered directly from the stored decisions. remember_site_prompts must run on the context
 * before ask_site_prompts on its views, or that view has no ViewPrompts and each request it gets
 * is denied.
 */
#include "gtk_site_prompts.h"

#include "gtk_idle.h"

#include <memory>
#include <utility>
#include <vector>

namespace hull {
namespace {

// What a profile's web views answer from.
struct SiteSettings {
    SiteAnswers answers;
    SiteGrants grants;
};

// The settings hang off the view's web context, so every view of one context shares them; null
// when remember_site_prompts never ran on it.
SiteSettings* site_settings_of(WebKitWebView* view) {
    return static_cast<SiteSettings*>(
        g_object_get_data(G_OBJECT(webkit_web_view_get_context(view)), "hull-site-settings"));
}

// The engine's request as the kinds it asks for; none for what this program does not ask about
// (installing media plugins, and whatever comes next).
SiteRequest site_request(WebKitPermissionRequest* request, std::string origin) {
    // Kinds start empty, so a request type not matched below yields a SiteRequest with no
    // permissions.
    SiteRequest asked{std::move(origin), {}};
    auto& kinds = asked.permissions;
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
        kinds = {SitePermission::geolocation};
    else if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request))
        kinds = {SitePermission::notifications};
    else if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        // Display capture excludes camera and microphone; a request for both devices yields camera
        // then microphone.
        if (webkit_user_media_permission_is_for_display_device(media))
            kinds = {SitePermission::display_capture};
        else {
            if (webkit_user_media_permission_is_for_video_device(media))
                kinds.push_back(SitePermission::camera);
            if (webkit_user_media_permission_is_for_audio_device(media))
                kinds.push_back(SitePermission::microphone);
        }
    } else if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
        kinds = {SitePermission::device_info};
    else if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request))
        kinds = {SitePermission::pointer_lock};
    else if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))
        kinds = {SitePermission::media_key_system};
    else if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
        kinds = {SitePermission::clipboard_read};
    else if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
        // other_site holds the domain asking for storage access, apart from the origin of the page
        // shown.
        kinds = {SitePermission::storage_access};
        asked.other_site = webkit_website_data_access_permission_request_get_requesting_domain(
            WEBKIT_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request));
    }
    return asked;
}

std::string origin_of(const char* address) {
    // Null yields an empty origin, as does an address whose origin has no text form.
    if (!address)
        return {};
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(address);
    // The caller owns the returned text and frees it with g_free; the origin object is released
    // right after.
    std::unique_ptr<char, decltype(&g_free)> text(webkit_security_origin_to_string(origin), g_free);
    webkit_security_origin_unref(origin);
    return text ? text.get() : "";
}

// One web view's questions, as dialogs over its window, and the origin of the page it shows:
// the committed one, never one still loading.
class ViewPrompts final : public SiteQuestionScreen {
  public:
    ViewPrompts(WebKitWebView* view, SiteSettings& settings, std::string product) : view_(view) {
        // The SitePrompts is handed this object as its screen, so it is emplaced in the body once
        // view_ is set.
        prompts_.emplace(settings.answers, settings.grants, std::move(product), *this);
    }
    // Resetting prompts_ first means any call it makes into this screen while tearing down still
    // finds dialog_ and view_ intact.
    ~ViewPrompts() override { prompts_.reset(); }

    void show(std::uint64_t id, const SiteQuestion& question) override {
        GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view_));
        // Not modal: however often a page asks, the window can still be closed.
        GtkWidget* dialog =
            gtk_message_dialog_new(gtk_widget_is_toplevel(window) ? GTK_WINDOW(window) : nullptr,
                                   GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
                                   GTK_BUTTONS_NONE, "%s", question.text.c_str());
        if (!question.detail.empty())
            gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                                     question.detail.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), question.title.c_str());
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Block", GTK_RESPONSE_REJECT, "_Allow",
                               GTK_RESPONSE_ACCEPT, nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
        // dialog_ and shown_ track only the latest dialog, and shown_ is the id an answer is
        // reported under.
        dialog_ = dialog;
        shown_ = id;
        g_signal_connect(dialog, "response", G_CALLBACK(on_response), this);
        g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), this);
        gtk_widget_show(dialog);
    }

    // The id is ignored: whichever dialog is tracked is destroyed. dialog_ is cleared first, so
    // on_destroy no longer matches it and reports no dismissal for a withdrawn question.
    void withdraw(std::uint64_t) override {
        if (GtkWidget* dialog = std::exchange(dialog_, nullptr))
            gtk_widget_destroy(dialog);
    }

    void later(std::function<void()> task) override { run_when_idle(std::move(task)); }

    SitePrompts& prompts() { return *prompts_; }
    std::string origin;

  private:
    static void on_response(GtkDialog* dialog, int response, gpointer data) {
        auto* self = static_cast<ViewPrompts*>(data);
        std::optional<bool> answer;
        // Any other response, such as Escape or closing from the title bar, leaves answer empty
        // and counts as dismissed.
        if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT)
            answer = response == GTK_RESPONSE_ACCEPT;
        // Clearing dialog_ before the destroy below makes on_destroy ignore this dialog, so the
        // answer is reported once.
        self->dialog_ = nullptr;
        self->prompts_->answered(self->shown_, answer);
        gtk_widget_destroy(GTK_WIDGET(dialog));
    }

    // Gone with its window, or closed some other way than by its buttons: dismissed.
    static void on_destroy(GtkWidget* dialog, gpointer data) {
        auto* self = static_cast<ViewPrompts*>(data);
        // A dialog no longer tracked has already been answered or withdrawn.
        if (self->dialog_ != dialog)
            return;
        self->dialog_ = nullptr;
        self->prompts_->answered(self->shown_, std::nullopt);
    }

    WebKitWebView* view_;
    GtkWidget* dialog_ = nullptr;
    std::uint64_t shown_ = 0;
    std::optional<SitePrompts> prompts_;
};

ViewPrompts* view_prompts_of(WebKitWebView* view) {
    return static_cast<ViewPrompts*>(g_object_get_data(G_OBJECT(view), "hull-view-prompts"));
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
    ViewPrompts* prompts = view_prompts_of(view);
    // Without site settings on the context the view has no ViewPrompts, and every request is
    // denied outright.
    if (!prompts) {
        webkit_permission_request_deny(request);
        return TRUE;
    }
    // The request is referenced and shared by the callback's copies, so it stays alive until the
    // answer comes, however late, and the last copy drops the reference.
    std::shared_ptr<WebKitPermissionRequest> held(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)),
                                                  [](auto* held) { g_object_unref(held); });
    prompts->prompts().request(site_request(request, prompts->origin), [held](bool allowed) {
        if (allowed)
            webkit_permission_request_allow(held.get());
        else
            webkit_permission_request_deny(held.get());
    });
    // TRUE marks the request as handled even while its answer is still pending.
    return TRUE;
}

gboolean on_query_permission_state(WebKitWebView* view, WebKitPermissionStateQuery* query,
                                   gpointer) {
    SiteSettings* settings = site_settings_of(view);
    const char* name = webkit_permission_state_query_get_name(query);
    WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query);
    // FALSE leaves the query to WebKit's own handling.
    if (!settings || !name || !origin)
        return FALSE;
    std::unique_ptr<char, decltype(&g_free)> text(webkit_security_origin_to_string(origin), g_free);
    std::optional<bool> kept =
        text ? site_decision(settings->answers, settings->grants, text.get(), name) : std::nullopt;
    // No stored decision maps to PROMPT, true to GRANTED and false to DENIED; an origin never
    // asked about reports prompt.
    webkit_permission_state_query_finish(query, !kept   ? WEBKIT_PERMISSION_STATE_PROMPT
                                                : *kept ? WEBKIT_PERMISSION_STATE_GRANTED
                                                        : WEBKIT_PERMISSION_STATE_DENIED);
    return TRUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    ViewPrompts* prompts = view_prompts_of(view);
    // Only a committed load changes the origin, so a page that is still loading is never asked
    // about under its new address.
    if (event != WEBKIT_LOAD_COMMITTED || !prompts)
        return;
    prompts->origin = origin_of(webkit_web_view_get_uri(view));
    // The origin is updated before document_changed, so anything asked from then on uses the new
    // one.
    prompts->prompts().document_changed();
}

GList* security_origins(const std::vector<std::string>& origins) {
    GList* list = nullptr;
    // Prepending reverses the order of the origins; each list entry holds its own reference.
    for (const std::string& origin : origins)
        list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
    return list;
}

void on_initialize_notification_permissions(WebKitWebContext* context, gpointer data) {
    auto* settings = static_cast<SiteSettings*>(data);
    GList* allowed = security_origins(
        decided_origins(settings->answers, settings->grants, "notifications", true));
    GList* blocked = security_origins(
        decided_origins(settings->answers, settings->grants, "notifications", false));
    webkit_web_context_initialize_notification_permissions(context, allowed, blocked);
    // Both lists and their origin references are released once the engine has been given them.
    g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
    g_list_free_full(blocked, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

} // namespace

void remember_site_prompts(WebKitWebContext* context, std::optional<std::string> file,
                           SiteGrants grants) {
    // Without a file the answers start empty and live only in memory.
    auto* settings = new SiteSettings{file ? SiteAnswers(*file) : SiteAnswers(), std::move(grants)};
    g_object_set_data_full(G_OBJECT(context), "hull-site-settings", settings,
                           [](gpointer settings) { delete static_cast<SiteSettings*>(settings); });
    // settings lives as long as the context through the object data above, so the handler can read
    // it whenever the engine asks.
    g_signal_connect(context, "initialize-notification-permissions",
                     G_CALLBACK(on_initialize_notification_permissions), settings);
}

void ask_site_prompts(WebKitWebView* view, std::string product) {
    // Views whose context has no settings get no ViewPrompts, but the signals below are still
    // connected, so their requests are denied and their queries fall through.
    if (SiteSettings* settings = site_settings_of(view))
        g_object_set_data_full(G_OBJECT(view), "hull-view-prompts",
                               new ViewPrompts(view, *settings, std::move(product)),
                               [](gpointer prompts) { delete static_cast<ViewPrompts*>(prompts); });
    // The handlers find their state per view through object data, so they take no user data.
    g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
    g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission_state),
                     nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

} // namespace hull
