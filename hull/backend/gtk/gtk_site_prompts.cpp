#include "gtk_site_prompts.h"

#include "hull/site_prompts.h"

#include <memory>
#include <set>
#include <vector>

namespace hull {
namespace {

// What a request asks for: the names its answer is kept under, and the words for the user.
struct Question {
    std::vector<std::string> permissions;
    std::string wants; // completes "<site> wants to ..."
    bool kept = true;  // screen sharing is asked each time, as browsers do
};

std::optional<Question> question_for(WebKitPermissionRequest* request) {
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request))
        return Question{{"geolocation"}, "know your location"};
    if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request))
        return Question{{"notifications"}, "show notifications"};
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        if (webkit_user_media_permission_is_for_display_device(media))
            return Question{{"display-capture"}, "see your screen", false};
        bool audio = webkit_user_media_permission_is_for_audio_device(media);
        bool video = webkit_user_media_permission_is_for_video_device(media);
        if (audio && video)
            return Question{{"camera", "microphone"}, "use your camera and microphone"};
        if (video)
            return Question{{"camera"}, "use your camera"};
        return Question{{"microphone"}, "use your microphone"};
    }
    if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request))
        return Question{{"device-info"}, "know which cameras and microphones this computer has"};
    if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request))
        return Question{{"pointer-lock"}, "hide and hold the mouse pointer"};
    if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request))
        return Question{{"media-key-system"}, "play protected media"};
    if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request))
        return Question{{"clipboard-read"}, "see what you copied"};
    if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) {
        std::string other = webkit_website_data_access_permission_request_get_requesting_domain(
            WEBKIT_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request));
        return Question{{"storage-access " + other}, "let " + other + " use its cookies here"};
    }
    return std::nullopt; // installing media plugins, and whatever comes next
}

SitePrompts* site_prompts_of(WebKitWebView* view) {
    return static_cast<SitePrompts*>(
        g_object_get_data(G_OBJECT(webkit_web_view_get_context(view)), "hull-site-permissions"));
}

// The origin of the page a web view shows: the committed one, never one still loading.
struct ViewPermissions {
    std::string product;
    std::string origin;
    std::set<GtkWidget*> open_dialogs;
};

std::string origin_of(const char* address) {
    if (!address)
        return {};
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(address);
    std::unique_ptr<char, decltype(&g_free)> text(webkit_security_origin_to_string(origin), g_free);
    webkit_security_origin_unref(origin);
    return text ? text.get() : "";
}

// One question on screen. Unanswered when it goes, the request is denied.
struct Asking {
    WebKitPermissionRequest* request;
    ViewPermissions* view;
    SitePrompts* store;
    Question question;
    std::string origin;
    GtkWidget* dialog = nullptr;
    bool answered = false;

    ~Asking() {
        view->open_dialogs.erase(dialog);
        if (!answered)
            webkit_permission_request_deny(request);
        g_object_unref(request);
    }
};

void decide(WebKitPermissionRequest* request, bool allowed) {
    if (allowed)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
}

void on_response(GtkDialog* dialog, int response, gpointer data) {
    auto* asking = static_cast<Asking*>(data);
    if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT) {
        bool allowed = response == GTK_RESPONSE_ACCEPT;
        asking->answered = true;
        decide(asking->request, allowed);
        if (asking->question.kept)
            for (const std::string& permission : asking->question.permissions)
                if (auto kept = asking->store->remember(asking->origin, permission, allowed); !kept)
                    g_warning("%s", kept.error().c_str());
    }
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

void ask(WebKitWebView* view, ViewPermissions* state, SitePrompts* store,
         WebKitPermissionRequest* request, Question question) {
    auto* asking = new Asking{WEBKIT_PERMISSION_REQUEST(g_object_ref(request)), state, store,
                              std::move(question), state->origin};
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // Not modal: however often a page asks, the window can still be closed.
    GtkWidget* dialog = gtk_message_dialog_new(
        gtk_widget_is_toplevel(window) ? GTK_WINDOW(window) : nullptr,
        GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s wants to %s.",
        asking->origin.c_str(), asking->question.wants.c_str());
    if (asking->question.kept)
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                                 "%s remembers your answer for this site.",
                                                 state->product.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Permission request");
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Block", GTK_RESPONSE_REJECT, "_Allow",
                           GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
    asking->dialog = dialog;
    state->open_dialogs.insert(dialog);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), asking);
    g_object_set_data_full(G_OBJECT(dialog), "hull-asking", asking,
                           [](gpointer asking) { delete static_cast<Asking*>(asking); });
    gtk_widget_show(dialog);
}

// The answer kept for everything `question` asks for, when it is one and the same.
std::optional<bool> kept_answer(const SitePrompts& store, const std::string& origin,
                                const Question& question) {
    if (!question.kept)
        return std::nullopt;
    bool allowed = true, blocked = true;
    for (const std::string& permission : question.permissions) {
        auto answer = store.answer(origin, permission);
        allowed = allowed && answer.has_value() && answer.value();
        blocked = blocked && answer.has_value() && !answer.value();
    }
    if (allowed || blocked)
        return allowed;
    return std::nullopt;
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request,
                               gpointer data) {
    auto* state = static_cast<ViewPermissions*>(data);
    SitePrompts* store = site_prompts_of(view);
    auto question = question_for(request);
    if (!question || !store || state->origin.empty()) {
        webkit_permission_request_deny(request);
        return TRUE;
    }
    if (auto kept = kept_answer(*store, state->origin, *question)) {
        decide(request, *kept);
        return TRUE;
    }
    ask(view, state, store, request, std::move(*question));
    return TRUE;
}

// What the page learns from the Permissions API follows the kept answers.
gboolean on_query_permission_state(WebKitWebView* view, WebKitPermissionStateQuery* query,
                                   gpointer) {
    SitePrompts* store = site_prompts_of(view);
    const char* name = webkit_permission_state_query_get_name(query);
    WebKitSecurityOrigin* origin = webkit_permission_state_query_get_security_origin(query);
    if (!store || !name || !origin)
        return FALSE;
    std::unique_ptr<char, decltype(&g_free)> text(webkit_security_origin_to_string(origin), g_free);
    std::optional<bool> kept = text ? store->answer(text.get(), name) : std::nullopt;
    webkit_permission_state_query_finish(query, !kept   ? WEBKIT_PERMISSION_STATE_PROMPT
                                                : *kept ? WEBKIT_PERMISSION_STATE_GRANTED
                                                        : WEBKIT_PERMISSION_STATE_DENIED);
    return TRUE;
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    auto* state = static_cast<ViewPermissions*>(data);
    state->origin = origin_of(webkit_web_view_get_uri(view));
    // Questions of the page that has gone are not the new page's to answer.
    for (GtkWidget* dialog : std::set<GtkWidget*>(state->open_dialogs))
        gtk_widget_destroy(dialog);
}

GList* security_origins(const std::vector<std::string>& origins) {
    GList* list = nullptr;
    for (const std::string& origin : origins)
        list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
    return list;
}

void on_initialize_notification_permissions(WebKitWebContext* context, gpointer data) {
    auto* store = static_cast<SitePrompts*>(data);
    GList* allowed = security_origins(store->origins("notifications", true));
    GList* blocked = security_origins(store->origins("notifications", false));
    webkit_web_context_initialize_notification_permissions(context, allowed, blocked);
    g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
    g_list_free_full(blocked, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

} // namespace

void remember_site_prompts(WebKitWebContext* context, std::optional<std::string> file) {
    auto* store = file ? new SitePrompts(*file) : new SitePrompts();
    g_object_set_data_full(G_OBJECT(context), "hull-site-permissions", store,
                           [](gpointer store) { delete static_cast<SitePrompts*>(store); });
    g_signal_connect(context, "initialize-notification-permissions",
                     G_CALLBACK(on_initialize_notification_permissions), store);
}

void ask_site_prompts(WebKitWebView* view, std::string product) {
    auto* state = new ViewPermissions{std::move(product), {}, {}};
    g_object_set_data_full(G_OBJECT(view), "hull-view-permissions", state,
                           [](gpointer state) { delete static_cast<ViewPermissions*>(state); });
    g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), state);
    g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission_state),
                     nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), state);
}

} // namespace hull
