// Runs inside the engine's web processes. It is the page's end of the per-frame transport: every
// document that sets up the bridge is bound, once, to its own security origin as the engine
// computes it, and calls go to the UI process tagged with that origin and with the identity of
// the document; replies and events come back to that document only, and nothing reaches a
// document that has left its frame. The first call of a turn of the event loop leaves at once;
// the calls after it in the same turn leave together as one message when the turn ends, and
// replies and events come back in batches too: a message between the processes costs more than
// a call.
#include "../page_wire_message.h"

#include <webkit2/webkit-web-extension.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The script world in which a document's origin is read: the page cannot reach it, so nothing
// the page (or a parent of it) defines changes the answer.
WebKitScriptWorld* origin_world() {
    static WebKitScriptWorld* world = webkit_script_world_new_with_name("hull-origin");
    return world;
}

// Identifies documents across this process's frames. Seeded at random, so that ids of a process
// that replaced another one (a cross-site navigation) do not meet the old ones.
std::uint64_t next_document_id() {
    static std::uint64_t next = std::random_device{}() | std::uint64_t(std::random_device{}())
                                                             << 32;
    return ++next;
}

// The JavaScript global object of the frame's current document; used only to tell documents
// apart, never dereferenced.
const void* current_global(WebKitFrame* frame) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return webkit_frame_get_javascript_global_context(frame);
    G_GNUC_END_IGNORE_DEPRECATIONS
}

// What a frame holds now: its current document, and that document's receiver of native
// messages once its bridge has connected. Lives as data on the frame object.
struct FrameState {
    std::uint64_t frame_id = 0;
    GWeakRef page;
    const void* global = nullptr;
    std::string origin;
    std::uint64_t document_id = 0;
    JSCValue* receiver = nullptr;
};

std::unordered_map<std::uint64_t, FrameState*>& frames() {
    static std::unordered_map<std::uint64_t, FrameState*> by_id;
    return by_id;
}

void announce_page_ended(WebKitWebPage* page, std::uint64_t frame_id, std::uint64_t document_id) {
    if (page)
        webkit_web_page_send_message_to_view(
            page,
            webkit_user_message_new("hull-page-ended",
                                    g_variant_new("(tt)", frame_id, document_id)),
            nullptr, nullptr, nullptr);
}

void end_document(FrameState* state) {
    auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&state->page));
    announce_page_ended(page, state->frame_id, state->document_id);
    g_clear_object(&page);
    g_clear_object(&state->receiver);
}

void free_frame_state(gpointer data) {
    auto* state = static_cast<FrameState*>(data);
    frames().erase(state->frame_id);
    end_document(state);
    g_weak_ref_clear(&state->page);
    delete state;
}

FrameState* frame_state(WebKitWebPage* page, WebKitFrame* frame) {
    auto* state = static_cast<FrameState*>(g_object_get_data(G_OBJECT(frame), "hull-frame"));
    if (!state) {
        state = new FrameState;
        state->frame_id = webkit_frame_get_id(frame);
        g_weak_ref_init(&state->page, page);
        g_object_set_data_full(G_OBJECT(frame), "hull-frame", state, free_frame_state);
        frames()[state->frame_id] = state;
    }
    return state;
}

// One document's end of the bridge, fixed when the document was set up.
struct Binding {
    GWeakRef page;
    GWeakRef frame;
    std::uint64_t frame_id = 0;
    std::uint64_t document_id = 0;
    std::string origin;
    std::string url;
    ~Binding() {
        g_weak_ref_clear(&page);
        g_weak_ref_clear(&frame);
    }

    // The frame and its page while this document is still the frame's current one.
    bool current(WebKitWebPage** out_page, WebKitFrame** out_frame) const {
        *out_page = static_cast<WebKitWebPage*>(g_weak_ref_get(const_cast<GWeakRef*>(&page)));
        *out_frame = static_cast<WebKitFrame*>(g_weak_ref_get(const_cast<GWeakRef*>(&frame)));
        bool live = *out_page && *out_frame;
        if (live) {
            auto* state =
                static_cast<FrameState*>(g_object_get_data(G_OBJECT(*out_frame), "hull-frame"));
            live = state && state->document_id == document_id &&
                   state->global == current_global(*out_frame);
        }
        if (!live) {
            g_clear_object(out_page);
            g_clear_object(out_frame);
        }
        return live;
    }
};

using SharedBinding = std::shared_ptr<Binding>;

void free_binding(gpointer data) {
    delete static_cast<SharedBinding*>(data);
}

struct PendingCall {
    SharedBinding binding;
    JSCValue* callback;
    PendingCall(SharedBinding binding, JSCValue* callback)
        : binding(std::move(binding)), callback(JSC_VALUE(g_object_ref(callback))) {}
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;
    ~PendingCall() { g_object_unref(callback); }
};

struct PageCalls;

// Counts the turns of this process's event loop, and holds the pages whose calls wait for the
// current turn to end.
struct Turns {
    std::uint64_t current = 1;
    std::vector<PageCalls*> waiting;
};

Turns& turns() {
    static Turns state;
    return state;
}

// A page's calls on their way out, and those waiting for their replies. Lives as data on the
// page, so that a page that goes takes its callbacks with it.
struct PageCalls {
    GWeakRef page;
    hull::page_wire::Writer outgoing;
    std::uint64_t last_id = 0;
    std::uint64_t last_sent_turn = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<PendingCall>> pending;
    ~PageCalls() {
        std::erase(turns().waiting, this);
        g_weak_ref_clear(&page);
    }
};

PageCalls& page_calls(WebKitWebPage* page) {
    auto* calls = static_cast<PageCalls*>(g_object_get_data(G_OBJECT(page), "hull-calls"));
    if (!calls) {
        calls = new PageCalls;
        g_weak_ref_init(&calls->page, page);
        g_object_set_data_full(G_OBJECT(page), "hull-calls", calls,
                               [](gpointer data) { delete static_cast<PageCalls*>(data); });
    }
    return *calls;
}

void send_calls(WebKitWebPage* page, PageCalls& calls) {
    if (calls.outgoing.empty())
        return;
    calls.last_sent_turn = turns().current;
    webkit_web_page_send_message_to_view(
        page,
        webkit_user_message_new("hull-calls", hull::page_wire::message_parameters(calls.outgoing)),
        nullptr, nullptr, nullptr);
}

// A call leaves at once when it is its page's first in this turn, or fills the batch; otherwise
// it waits for the turn's end with the others. Sending the first at once spares a lone call any
// wait, and asking the page's own event loop to run again for it would cost a turn of its own.
void send_or_wait(WebKitWebPage* page, PageCalls& calls) {
    if (calls.last_sent_turn != turns().current || calls.outgoing.full())
        return send_calls(page, calls);
    if (std::find(turns().waiting.begin(), turns().waiting.end(), &calls) == turns().waiting.end())
        turns().waiting.push_back(&calls);
}

// Runs as the event loop prepares its next turn, once everything the last one ran has run: the
// page's scripts and their microtasks. Sends what waited, and begins the next turn. Never ready
// itself, so it adds no turn and no wake-up.
gboolean end_turn(GSource*, gint* timeout) {
    *timeout = -1;
    Turns& state = turns();
    for (PageCalls* calls : std::exchange(state.waiting, {}))
        if (auto* page = static_cast<WebKitWebPage*>(g_weak_ref_get(&calls->page))) {
            send_calls(page, *calls);
            g_object_unref(page);
        }
    ++state.current;
    return FALSE;
}

gboolean never_dispatched(GSource*, GSourceFunc, gpointer) {
    return G_SOURCE_CONTINUE;
}

void watch_turns() {
    static GSourceFuncs functions = {end_turn, nullptr, never_dispatched, nullptr, nullptr, nullptr};
    GSource* source = g_source_new(&functions, sizeof(GSource));
    // Before every other source, so that no ready source keeps it from being asked.
    g_source_set_priority(source, G_MININT);
    g_source_attach(source, nullptr);
    g_source_unref(source);
}

// A bytes answer as a new ArrayBuffer. The engine's own allocation, filled with one copy: a
// buffer over the message's memory is not allowed in a web process.
JSCValue* array_buffer(JSCContext* context, std::string_view bytes) {
    JSCValue* typed = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, bytes.size());
    gsize room = 0;
    void* data = jsc_value_typed_array_get_data(typed, &room);
    if (data && room == bytes.size())
        std::memcpy(data, bytes.data(), bytes.size());
    JSCValue* buffer = jsc_value_typed_array_get_buffer(typed);
    g_object_unref(typed);
    return buffer;
}

// A text as a string value, read where it lies in the message: handed over as a C string, it
// would be copied and measured twice more on its way into the engine.
JSCValue* string_value(JSCContext* context, std::string_view text) {
    GBytes* bytes = g_bytes_new_static(text.data(), text.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    return value;
}

// callback(ok, json) for a JSON answer; callback(true, "null", buffer) for bytes.
void settle(JSCValue* callback, bool ok, hull::page_wire::Kind kind, std::string_view text) {
    JSCValue* returned = nullptr;
    if (kind == hull::page_wire::Kind::json_reply) {
        JSCValue* json = string_value(jsc_value_get_context(callback), text);
        returned = jsc_value_function_call(callback, G_TYPE_BOOLEAN, gboolean(ok), JSC_TYPE_VALUE,
                                           json, G_TYPE_NONE);
        g_object_unref(json);
    } else {
        JSCValue* buffer = array_buffer(jsc_value_get_context(callback), text);
        returned = jsc_value_function_call(callback, G_TYPE_BOOLEAN, TRUE, G_TYPE_STRING, "null",
                                           JSC_TYPE_VALUE, buffer, G_TYPE_NONE);
        g_object_unref(buffer);
    }
    g_clear_object(&returned);
}

// A reply settles its own call, once, if the document that made it is still its frame's current
// one; otherwise it is dropped.
void settle_reply(PageCalls& calls, std::uint64_t id, bool ok, hull::page_wire::Kind kind,
                  std::string_view text) {
    auto found = calls.pending.find(id);
    if (found != calls.pending.end()) {
        std::unique_ptr<PendingCall> call = std::move(found->second);
        calls.pending.erase(found);
        WebKitWebPage* live_page = nullptr;
        WebKitFrame* frame = nullptr;
        if (call->binding->current(&live_page, &frame) && jsc_value_is_function(call->callback))
            settle(call->callback, ok, kind, text);
        g_clear_object(&live_page);
        g_clear_object(&frame);
    }
}

// A string value's text as UTF-8, in bytes of its own.
GBytes* utf8_of(JSCValue* text, std::string_view& view) {
    GBytes* bytes = jsc_value_to_string_as_bytes(text);
    gsize length = 0;
    const void* data = g_bytes_get_data(bytes, &length);
    view = std::string_view(static_cast<const char*>(data), data ? length : 0);
    return bytes;
}

// A call as the UI process reads it: who made it, then its text (the head and the rest one after
// the other) followed by the raw bytes (if any) as one field.
void write_call(hull::page_wire::Writer& out, const Binding& binding, std::uint64_t id,
                JSCValue* head, JSCValue* rest, JSCValue* bytes) {
    std::string_view head_text;
    std::string_view rest_text;
    GBytes* head_bytes = utf8_of(head, head_text);
    GBytes* rest_bytes = utf8_of(rest, rest_text);
    gsize body_length = 0;
    const void* body_data =
        jsc_value_is_object(bytes) && jsc_value_is_typed_array(bytes)
            ? jsc_value_typed_array_get_data(bytes, &body_length)
            : nullptr;
    out.number(binding.frame_id);
    out.number(binding.document_id);
    out.number(id);
    out.text(binding.origin);
    out.text(binding.url);
    out.text(head_text, rest_text,
             std::string_view(static_cast<const char*>(body_data), body_data ? body_length : 0));
    g_bytes_unref(head_bytes);
    g_bytes_unref(rest_bytes);
}

// post(head, rest, bytes, callback) sends one call from this document: its text in two parts,
// which are never joined into one string on the engine's side, then its raw bytes (a typed
// array, or null); dropped once the document has left its frame. Variadic, so that the engine
// hands the arguments over as they are: typed parameters make it convert a null to an object,
// which throws (and records a backtrace) inside the engine on every call.
void post(GPtrArray* arguments, gpointer data) {
    const SharedBinding& binding = *static_cast<SharedBinding*>(data);
    if (arguments->len != 4)
        return;
    auto* head = JSC_VALUE(arguments->pdata[0]);
    auto* rest = JSC_VALUE(arguments->pdata[1]);
    auto* bytes = JSC_VALUE(arguments->pdata[2]);
    auto* callback = JSC_VALUE(arguments->pdata[3]);
    WebKitWebPage* page = nullptr;
    WebKitFrame* frame = nullptr;
    if (jsc_value_is_string(head) && jsc_value_is_string(rest) && binding->current(&page, &frame)) {
        PageCalls& calls = page_calls(page);
        std::uint64_t id = ++calls.last_id;
        write_call(calls.outgoing, *binding, id, head, rest, bytes);
        calls.pending.emplace(id, std::make_unique<PendingCall>(binding, callback));
        send_or_wait(page, calls);
    }
    g_clear_object(&page);
    g_clear_object(&frame);
}

// connect(receiver): the bridge script's one call, which gives it the document's poster and
// names the function that receives native messages for this document.
JSCValue* connect(JSCValue* receiver, gpointer data) {
    const SharedBinding& binding = *static_cast<SharedBinding*>(data);
    JSCContext* context = jsc_value_get_context(receiver);
    WebKitWebPage* page = nullptr;
    WebKitFrame* frame = nullptr;
    if (!binding->current(&page, &frame))
        return jsc_value_new_undefined(context);
    FrameState* state = frame_state(page, frame);
    g_clear_object(&state->receiver);
    if (jsc_value_is_function(receiver))
        state->receiver = JSC_VALUE(g_object_ref(receiver));
    g_object_unref(page);
    g_object_unref(frame);
    return jsc_value_new_function_variadic(context, nullptr, G_CALLBACK(post),
                                           new SharedBinding(binding), free_binding, G_TYPE_NONE);
}

// The serialised security origin of the frame's current document ("null" when opaque).
std::string document_origin(WebKitFrame* frame) {
    JSCContext* isolated = webkit_frame_get_js_context_for_script_world(frame, origin_world());
    JSCValue* value = jsc_context_evaluate(isolated, "self.origin", -1);
    std::string origin = "null";
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        origin = text;
        g_free(text);
    }
    g_object_unref(value);
    g_object_unref(isolated);
    return origin;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame,
                              gpointer) {
    if (world != webkit_script_world_get_default())
        return;
    FrameState* state = frame_state(page, frame);
    const void* global = current_global(frame);
    std::string origin = document_origin(frame);
    // The engine may carry a global over to the next document of the same origin; that is still
    // the same bridge. Anything else is a new document, and the one before it has gone.
    if (!state->document_id || state->global != global || state->origin != origin) {
        if (state->document_id)
            end_document(state);
        state->global = global;
        state->origin = origin;
        state->document_id = next_document_id();
    }

    auto binding = std::make_shared<Binding>();
    g_weak_ref_init(&binding->page, page);
    g_weak_ref_init(&binding->frame, frame);
    binding->frame_id = state->frame_id;
    binding->document_id = state->document_id;
    binding->origin = std::move(origin);
    const char* uri = webkit_frame_get_uri(frame);
    binding->url = uri ? uri : "";

    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    JSCValue* function = jsc_value_new_function(context, "__hull_connect__", G_CALLBACK(connect),
                                                new SharedBinding(std::move(binding)), free_binding,
                                                JSC_TYPE_VALUE, 1, JSC_TYPE_VALUE);
    jsc_context_set_value(context, "__hull_connect__", function);
    g_object_unref(function);
    g_object_unref(context);
}

// An event for one document: its receiver gets the JSON text, if that document is still the
// frame's current one.
void deliver_event(std::uint64_t frame_id, std::uint64_t document_id, std::string_view json) {
    auto found = frames().find(frame_id);
    if (found == frames().end())
        return;
    FrameState* state = found->second;
    if (state->document_id == document_id && state->receiver) {
        JSCValue* text = string_value(jsc_value_get_context(state->receiver), json);
        JSCValue* returned =
            jsc_value_function_call(state->receiver, JSC_TYPE_VALUE, text, G_TYPE_NONE);
        g_object_unref(text);
        g_clear_object(&returned);
    }
}

// Replies and events for this page's documents, in the order the native side gave them.
gboolean on_page_message(WebKitWebPage* page, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), "hull-deliveries") != 0)
        return FALSE;
    using hull::page_wire::Kind;
    auto reader = hull::page_wire::reader_of(webkit_user_message_get_parameters(message));
    auto& calls = page_calls(page);
    Kind kind{};
    while (reader.kind(kind)) {
        std::uint64_t first = 0, second = 0;
        bool ok = false;
        std::string_view text;
        if (kind == Kind::event && reader.number(first) && reader.number(second) &&
            reader.text(text))
            deliver_event(first, second, text);
        else if ((kind == Kind::json_reply || kind == Kind::bytes_reply) &&
                 reader.number(first) && reader.flag(ok) && reader.text(text))
            settle_reply(calls, first, ok, kind, text);
        else
            break;
    }
    return TRUE;
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
    g_signal_connect(page, "user-message-received", G_CALLBACK(on_page_message), nullptr);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(on_window_object_cleared), nullptr);
    g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
    watch_turns();
}
