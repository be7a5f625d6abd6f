/*
 * Shows native file choosers and GTK message dialogs for hull's dialog requests and hands each
 * answer to a one-shot callback. The callback sits in a heap record that is passed as signal user
 * data. The response handler takes the callback out with std::exchange before calling it. The
 * closure's destroy notifier calls it as cancelled only if it is still there, then frees the
 * record. So an answer reaches the callback either from the response or, as a cancellation, from
 * the notifier when the dialog goes away unanswered.
 */
#include "gtk_dialogs.h"

#include <memory>

namespace hull::gtk_dialogs {
namespace {

using Kind = platform::FileDialogRequest::Kind;

// Both open kinds map to the open action; open_files differs only in the multiple selection that
// choose_files turns on.
GtkFileChooserAction action_for(Kind kind) {
    switch (kind) {
    case Kind::open_folder:
        return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case Kind::save:
        return GTK_FILE_CHOOSER_ACTION_SAVE;
    case Kind::open_file:
    case Kind::open_files:
        break;
    }
    return GTK_FILE_CHOOSER_ACTION_OPEN;
}

// Used only when the request carries no title of its own.
const char* default_title(Kind kind) {
    switch (kind) {
    case Kind::open_files:
        return "Open Files";
    case Kind::open_folder:
        return "Open Folder";
    case Kind::save:
        return "Save File";
    case Kind::open_file:
        break;
    }
    return "Open File";
}

// Each extension becomes the glob "*.ext", and "*" stays "*" so that it matches every file. For
// example, {"png", "*"} gives the patterns "*.png" and "*".
void add_filters(GtkFileChooser* chooser, const std::vector<platform::FileFilter>& filters) {
    for (const platform::FileFilter& each : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, each.name.c_str());
        for (const std::string& extension : each.extensions)
            gtk_file_filter_add_pattern(filter,
                                        extension == "*" ? "*" : ("*." + extension).c_str());
        gtk_file_chooser_add_filter(chooser, filter); // takes the floating reference
    }
}

// The returned list owns both its nodes and its strings. Each string is copied and then freed, and
// the list itself is freed last. When nothing is chosen, the result is an empty vector.
std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* names = gtk_file_chooser_get_filenames(chooser);
    for (GSList* at = names; at; at = at->next) {
        paths.emplace_back(static_cast<char*>(at->data));
        g_free(at->data);
    }
    g_slist_free(names);
    return paths;
}

// Holds the callback from show until answer; an empty done means it has already been called.
struct FilesPending {
    platform::Dialogs::FilesDone done;
};

struct MessagePending {
    platform::Dialogs::MessageDone done;
};

// Any other kind shows as information.
GtkMessageType message_type(platform::MessageKind kind) {
    switch (kind) {
    case platform::MessageKind::warning:
        return GTK_MESSAGE_WARNING;
    case platform::MessageKind::error:
        return GTK_MESSAGE_ERROR;
    case platform::MessageKind::info:
        break;
    }
    return GTK_MESSAGE_INFO;
}

} // namespace

void choose_files(GtkWindow* parent, const platform::FileDialogRequest& request,
                  platform::Dialogs::FilesDone done) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        request.title ? request.title->c_str() : default_title(request.kind), parent,
        action_for(request.kind), nullptr, nullptr);
    // Modal to parent, which may be null.
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, request.kind == Kind::open_files);
    // Local files only, so every chosen entry has a filename to return.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (request.kind == Kind::save) {
        // GTK asks before replacing an existing file, and the suggested name fills the name field.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (request.suggested_name)
            gtk_file_chooser_set_current_name(chooser, request.suggested_name->c_str());
    }
    if (request.start_folder)
        gtk_file_chooser_set_current_folder(chooser, request.start_folder->c_str());
    add_filters(chooser, request.filters);
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkNativeDialog* self, gint response, gpointer data) {
            auto* pending = static_cast<FilesPending*>(data);
            // Taken out before the call, so the destroy notifier later finds it empty and does not
            // answer again.
            auto done = std::exchange(pending->done, nullptr);
            if (response == GTK_RESPONSE_ACCEPT)
                done(std::optional(chosen_paths(GTK_FILE_CHOOSER(self))));
            else
                done(std::optional<std::vector<std::string>>());
            // Releases the reference that gtk_file_chooser_native_new returned.
            g_object_unref(self);
        }),
        new FilesPending{std::move(done)},
        +[](gpointer data, GClosure*) {
            // A dialog gone without an answer (its window closed with it) answers as cancelled.
            auto* pending = static_cast<FilesPending*>(data);
            if (pending->done)
                pending->done(std::optional<std::vector<std::string>>());
            delete pending;
        },
        GConnectFlags(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// The reject button, when there is one, is added before accept, and Enter chooses accept.
void show_message(GtkWindow* parent, const platform::MessageRequest& request,
                  platform::Dialogs::MessageDone done) {
    using Buttons = platform::MessageRequest::Buttons;
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        message_type(request.kind), GTK_BUTTONS_NONE, "%s", request.message.c_str());
    if (request.title)
        gtk_window_set_title(GTK_WINDOW(dialog), request.title->c_str());
    auto label = [](const std::optional<std::string>& given, const char* otherwise) {
        return given ? given->c_str() : otherwise;
    };
    // ok_cancel gives Cancel and OK, yes_no gives No and Yes, and any other value gives a single
    // OK. A label from the request replaces each default.
    if (request.buttons == Buttons::ok_cancel)
        gtk_dialog_add_button(GTK_DIALOG(dialog), label(request.reject_label, "_Cancel"),
                              GTK_RESPONSE_REJECT);
    if (request.buttons == Buttons::yes_no)
        gtk_dialog_add_button(GTK_DIALOG(dialog), label(request.reject_label, "_No"),
                              GTK_RESPONSE_REJECT);
    gtk_dialog_add_button(
        GTK_DIALOG(dialog),
        label(request.accept_label, request.buttons == Buttons::yes_no ? "_Yes" : "_OK"),
        GTK_RESPONSE_ACCEPT);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* self, gint response, gpointer data) {
            auto* pending = static_cast<MessagePending*>(data);
            // Any response but accept, including Escape or closing the dialog's window, answers
            // false.
            std::exchange(pending->done, nullptr)(response == GTK_RESPONSE_ACCEPT);
            // Destroying the dialog ends the connection, and the notifier then finds done empty.
            gtk_widget_destroy(GTK_WIDGET(self));
        }),
        new MessagePending{std::move(done)},
        +[](gpointer data, GClosure*) {
            auto* pending = static_cast<MessagePending*>(data);
            // A dialog destroyed without a response, for example with its parent, answers false.
            if (pending->done)
                pending->done(false);
            delete pending;
        },
        GConnectFlags(0));
    gtk_widget_show(dialog);
}

} // namespace hull::gtk_dialogs
