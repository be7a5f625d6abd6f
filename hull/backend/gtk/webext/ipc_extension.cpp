// Runs inside the engine's web process. It gives every frame's window a native poster that
// forwards a page call to the UI process tagged with the frame's own address, as the engine
// knows it, so that the native side never has to trust the page about where a call came from.
#include <webkit2/webkit-web-extension.h>

namespace {

struct Poster {
    GWeakRef page;
    GWeakRef frame;
};

void free_poster(gpointer data) {
    auto* poster = static_cast<Poster*>(data);
    g_weak_ref_clear(&poster->page);
    g_weak_ref_clear(&poster->frame);
    delete poster;
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
    auto* callback = static_cast<JSCValue*>(data);
    WebKitUserMessage* reply =
        webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, nullptr);
    if (reply) {
        gboolean ok = FALSE;
        const char* json = nullptr;
        g_variant_get(webkit_user_message_get_parameters(reply), "(b&s)", &ok, &json);
        if (jsc_value_is_function(callback)) {
            JSCValue* returned = jsc_value_function_call(callback, G_TYPE_BOOLEAN, ok,
                                                         G_TYPE_STRING, json, G_TYPE_NONE);
            g_clear_object(&returned);
        }
        g_object_unref(reply);
    }
    // Without a reply (a call the native side dropped) the page's promise stays pending.
    g_object_unref(callback);
}

void post(JSCValue* message, JSCValue* callback, gpointer data) {
    auto* poster = static_cast<Poster*>(data);
    auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&poster->page));
    auto* frame = static_cast<WebKitFrame*>(g_weak_ref_get(&poster->frame));
    if (page && frame && jsc_value_is_string(message)) {
        gsize length = 0;
        GBytes* text = jsc_value_to_string_as_bytes(message);
        const void* bytes = g_bytes_get_data(text, &length);
        const char* uri = webkit_frame_get_uri(frame);
        GVariant* parameters =
            g_variant_new("(s@ay)", uri ? uri : "",
                          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes, length, 1));
        g_bytes_unref(text);
        webkit_web_page_send_message_to_view(page, webkit_user_message_new("hull-call", parameters),
                                             nullptr, on_reply, g_object_ref(callback));
    }
    g_clear_object(&frame);
    g_clear_object(&page);
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    auto* poster = new Poster;
    g_weak_ref_init(&poster->page, page);
    g_weak_ref_init(&poster->frame, frame);
    JSCValue* function =
        jsc_value_new_function(context, "__hull_post__", G_CALLBACK(post), poster, free_poster,
                               G_TYPE_NONE, 2, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
    jsc_context_set_value(context, "__hull_post__", function);
    g_object_unref(function);
    g_object_unref(context);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), nullptr);
}
