/*
 * Serves the system's file and message dialogs, each shown over the window that asked for it. A
 * call is decoded where it arrives and then claims its window through `Showing`, so a second
 * dialog over the same window is refused at once. The run step then waits on a blocking worker
 * while `shown` posts the dialog to the UI thread and the dialog's callback fulfils a promise. The
 * claim ends as soon as the answer comes back. Paths chosen in file dialogs are normalized and
 * granted to the window in the shared `ChosenPaths`.
 */
#include "hull/args.h"
#include "hull/path_rules.h"
#include "hull/platform/dialogs.h"

#include "file_scope.h"
#include "opt_in_facilities.h"

#include <future>
#include <mutex>
#include <set>

namespace hull {
namespace {

using platform::FileDialogRequest;
using platform::MessageRequest;
// The host's path style, used to test `startFolder`, to check `suggestedName` for separators and
// to normalize chosen paths.
const paths::Style style = paths::native_style();

// What every call of the facility shares: the system's dialogs, the way to the UI thread, the
// windows that show one now, and the choices the files facility reads.
struct Shared {
    platform::Dialogs& dialogs;
    // Runs a task on the UI thread; `shown` uses it to open each dialog there.
    std::function<void(std::function<void()>)> post;
    // Receives a grant for every path a file dialog returns, keyed by the calling window.
    std::shared_ptr<ChosenPaths> chosen;
    // Guards `showing` only. Claims are made where calls are decoded, while `end` runs on blocking
    // workers, so both sides lock.
    std::mutex mutex;
    // Labels of the windows that have a dialog showing now; each label appears at most once.
    std::set<std::string, std::less<>> showing;
};

// The window's one dialog, held while it shows.
class Showing {
  public:
    // The set's insert reports false when the label is already present, and that case becomes the
    // refusal. Otherwise the returned `Showing` owns the claim.
    static Result<Showing> claim(Shared& shared, const std::string& window) {
        std::lock_guard lock(shared.mutex);
        if (!shared.showing.insert(window).second)
            return Error{"a dialog is already open over the window `" + window +
                         "`; one is shown at a time"};
        return Showing(shared, window);
    }
    // The moved-from object is left with a null `shared_`, so its destructor's `end` does nothing
    // and the claim is released exactly once.
    Showing(Showing&& other) noexcept
        : shared_(std::exchange(other.shared_, nullptr)), window_(std::move(other.window_)) {}
    Showing(const Showing&) = delete;
    // Releases the claim on destruction if `end` has not already done so.
    ~Showing() { end(); }

    // Ends the claim once the answer is known, before it reaches the page, so that the page's
    // next dialog, asked for as soon as it hears, finds the window free.
    void end() {
        // A repeated `end` is a no-op: `choose` and `answer_of` end the claim early, and the
        // destructor calls `end` again later.
        if (!shared_)
            return;
        std::lock_guard lock(shared_->mutex);
        shared_->showing.erase(window_);
        shared_ = nullptr;
    }

  private:
    Showing(Shared& shared, std::string window) : shared_(&shared), window_(std::move(window)) {}
    Shared* shared_;
    std::string window_;
};

// Shows a dialog on the UI thread and waits, on this blocking worker, for its answer.
template <class Value, class Show> Result<Value> shown(Shared& shared, Show show) {
    // The promise sits in a shared_ptr because a promise cannot be copied, while the posted task
    // and the done callback both need to hold it.
    auto answer = std::make_shared<std::promise<Result<Value>>>();
    auto future = answer->get_future();
    shared.post([&shared, show = std::move(show), answer]() mutable {
        show(shared.dialogs,
             [answer](Result<Value> result) { answer->set_value(std::move(result)); });
    });
    // Blocks this worker until the done callback sets the result; a dialog's error comes back
    // through the same path.
    return future.get();
}

// Accepts `*` alone, or a non-empty text without a leading dot made of letters, digits, `_`, `-`,
// `+` and `.`. For example, "tar.gz" passes, while ".png" and "p?g" fail.
bool plain_extension(std::string_view text) {
    if (text == "*")
        return true;
    return !text.empty() && text.front() != '.' &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '+' || c == '.';
           });
}

// An absent or null `filters` gives an empty list, meaning no filter. A single malformed filter or
// extension fails the whole call.
Result<std::vector<platform::FileFilter>> read_filters(const Payload& payload,
                                                       std::string_view command) {
    args::Key key{command, "filters"};
    HULL_TRY(found, args::optional_value(payload, key));
    std::vector<platform::FileFilter> filters;
    if (!*found || (*found)->is_null())
        return filters;
    const nlohmann::json& list = **found;
    if (!list.is_array())
        return args::invalid(key, "expected a list of {name, extensions}");
    for (const nlohmann::json& each : list) {
        if (!each.is_object() || !each.contains("name") || !each["name"].is_string() ||
            !each.contains("extensions") || !each["extensions"].is_array())
            return args::invalid(key, "each filter is {name, extensions}, a text and a list");
        platform::FileFilter filter{each["name"].get<std::string>(), {}};
        for (const nlohmann::json& extension : each["extensions"]) {
            if (!extension.is_string() || !plain_extension(extension.get<std::string>()))
                return args::invalid(key, "an extension is letters, digits, `_`, `-`, `+` and "
                                          "`.`, without a leading dot, or `*`: not " +
                                              args::describe(extension));
            filter.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

struct FileArgs {
    FileDialogRequest request;
    std::shared_ptr<Shared> shared;
    std::shared_ptr<Showing> showing;
};

// Reads what every file dialog takes: a title, filters and a start folder. The start folder must
// be absolute in the host style.
Result<FileArgs> read_common(const Payload& payload, std::string_view command,
                             FileDialogRequest::Kind kind) {
    FileArgs read;
    read.request.kind = kind;
    HULL_TRY(title, args::optional_string(payload, {command, "title"}, "a string"));
    HULL_TRY(filters, read_filters(payload, command));
    HULL_TRY(start, args::optional_path(payload, {command, "startFolder"}, "an absolute path"));
    if (*start && !paths::is_absolute(style, **start))
        return args::invalid({command, "startFolder"}, "`" + **start + "` is not absolute");
    read.request.title = std::move(*title);
    read.request.filters = std::move(*filters);
    read.request.start_folder = std::move(*start);
    return read;
}

// Choosing both several files and a folder is refused. Otherwise `directory` wins, then
// `multiple`: {directory: true} opens a folder, {multiple: true} opens several files, and neither
// opens one file.
Result<FileArgs> read_open(const Payload& payload, std::string_view command) {
    HULL_TRY(multiple, args::optional_boolean(payload, {command, "multiple"}, false));
    HULL_TRY(directory, args::optional_boolean(payload, {command, "directory"}, false));
    if (*multiple && *directory)
        return args::invalid({command, "multiple"}, "one folder is chosen at a time");
    return read_common(payload, command,
                       *directory  ? FileDialogRequest::Kind::open_folder
                       : *multiple ? FileDialogRequest::Kind::open_files
                                   : FileDialogRequest::Kind::open_file);
}

// The suggested name may hold no `/`, nor `\` on Windows, so it names only a file within whatever
// folder the user picks.
Result<FileArgs> read_save(const Payload& payload, std::string_view command) {
    HULL_TRY(read, read_common(payload, command, FileDialogRequest::Kind::save));
    HULL_TRY(name, args::optional_path(payload, {command, "suggestedName"}, "a file name"));
    if (*name && ((*name)->find('/') != std::string::npos ||
                  (style == paths::Style::windows && (*name)->find('\\') != std::string::npos)))
        return args::invalid({command, "suggestedName"}, "`" + **name + "` is not a file name");
    read->request.suggested_name = std::move(*name);
    return read;
}

// Turns the dialog's answer into the page's result and grants every chosen path to the calling
// window. Cancelling gives null. `open_files` answers with a list; every other kind answers with
// the first path, or null when the list is empty.
Answer choose(const FileArgs& args, Call& call) {
    using Chosen = std::optional<std::vector<std::string>>;
    auto answered = shown<Chosen>(*args.shared, [window = call.window, request = args.request](
                                                    platform::Dialogs& dialogs, auto done) {
        dialogs.choose_files(window, request, std::move(done));
    });
    // The claim ends before the result is checked, so a dialog that failed also frees its window.
    args.showing->end();
    HULL_TRY(chosen, std::move(answered));
    if (!*chosen)
        return nlohmann::json(nullptr);
    // Only a chosen folder is granted as a folder; every other path, including a save target, is
    // granted as a single file.
    bool folder = args.request.kind == FileDialogRequest::Kind::open_folder;
    nlohmann::json paths_chosen = nlohmann::json::array();
    for (const std::string& path : **chosen) {
        std::string normal = paths::normalize(style, path);
        args.shared->chosen->grant(call.window, {normal, folder});
        paths_chosen.push_back(normal);
    }
    if (args.request.kind == FileDialogRequest::Kind::open_files)
        return paths_chosen;
    if (paths_chosen.empty())
        return nlohmann::json(nullptr);
    return paths_chosen[0];
}

struct MessageArgs {
    MessageRequest request;
    std::shared_ptr<Shared> shared;
    std::shared_ptr<Showing> showing;
};

// One reader serves all three button sets. Yes/no dialogs read `yesLabel` and `noLabel`; the
// others read `okLabel` and `cancelLabel`.
template <MessageRequest::Buttons buttons>
Result<MessageArgs> read_message(const Payload& payload, std::string_view command) {
    constexpr bool yes_no = buttons == MessageRequest::Buttons::yes_no;
    MessageArgs read;
    read.request.buttons = buttons;
    HULL_TRY(message, args::string(payload, {command, "message"}, "a string"));
    HULL_TRY(title, args::optional_string(payload, {command, "title"}, "a string"));
    HULL_TRY(kind, args::optional_string(payload, {command, "kind"}, "a string"));
    HULL_TRY(accept, args::optional_string(payload, {command, yes_no ? "yesLabel" : "okLabel"},
                                           "a string"));
    HULL_TRY(reject, args::optional_string(payload, {command, yes_no ? "noLabel" : "cancelLabel"},
                                           "a string"));
    read.request.message = std::string(*message);
    read.request.title = std::move(*title);
    // Comparing the optional with a text is false when `kind` is absent. An absent kind and "info"
    // both leave the request's own default.
    if (*kind == "warning")
        read.request.kind = platform::MessageKind::warning;
    else if (*kind == "error")
        read.request.kind = platform::MessageKind::error;
    else if (*kind && **kind != "info")
        return args::invalid({command, "kind"}, "`" + **kind + "` is not info, warning or error");
    read.request.accept_label = std::move(*accept);
    // An OK-only dialog has no second button, so a given reject label is checked as a string but
    // then dropped.
    if (buttons != MessageRequest::Buttons::ok)
        read.request.reject_label = std::move(*reject);
    return read;
}

// Shows the message dialog and frees the window as soon as it answers; the result is true when the
// user accepted.
Result<bool> answer_of(const MessageArgs& args, Call& call) {
    auto answered = shown<bool>(*args.shared, [window = call.window, request = args.request](
                                                  platform::Dialogs& dialogs, auto done) {
        dialogs.show_message(window, request, std::move(done));
    });
    args.showing->end();
    return answered;
}

// Only an error from the dialog is passed on; once the dialog closes, the page receives null
// whichever button was pressed.
Answer message(const MessageArgs& args, Call& call) {
    HULL_CHECK(answer_of(args, call));
    return nlohmann::json(nullptr);
}

Answer question(const MessageArgs& args, Call& call) {
    HULL_TRY(accepted, answer_of(args, call));
    return nlohmann::json(*accepted);
}

// The system's open, save and message dialogs, modal to the calling window, one at a time per
// window; a second call while one shows is refused. Each call waits on a blocking worker.
class DialogFacility final : public Facility {
  public:
    explicit DialogFacility(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    std::string_view name() const override { return "dialog"; }

    // Takes only null or an empty object as settings.
    Status init(const nlohmann::json& settings) override {
        if (!settings.is_null() && !(settings.is_object() && settings.empty()))
            return Error{"facilities.dialog takes no settings: give it as {}"};
        return success();
    }

    CommandTable commands() const override {
        using Buttons = MessageRequest::Buttons;
        return {
            entry("open", read_open, choose),
            entry("save", read_save, choose),
            entry("message", read_message<Buttons::ok>, message),
            entry("ask", read_message<Buttons::yes_no>, question),
            entry("confirm", read_message<Buttons::ok_cancel>, question),
        };
    }

  private:
    // Builds one command whose decode step also claims the calling window. Decoding comes first,
    // so a malformed call is refused without taking the window.
    template <class Args>
    CommandEntry entry(std::string_view name,
                       Result<Args> (*decode)(const Payload&, std::string_view),
                       Answer (*run)(const Args&, Call&)) const {
        // The window's dialog is claimed where the call arrives, so calls are decided in the
        // order the page made them; the claim ends with the call.
        auto with_shared = [decode, shared = shared_](const Payload& payload,
                                                      std::string_view command,
                                                      Call& call) -> Result<Args> {
            HULL_TRY(args, decode(payload, command));
            // If the window already shows a dialog, the call fails here, before it reaches a
            // worker.
            HULL_TRY(showing, Showing::claim(*shared, call.window));
            args->shared = shared;
            // The move-only claim goes into a shared_ptr. It lasts until `end` runs or the last
            // holder is destroyed.
            args->showing = std::make_shared<Showing>(std::move(*showing));
            return std::move(*args);
        };
        // `RunsOn::blocking` puts the run step on a worker thread, where `shown` may wait for as
        // long as the user leaves the dialog open.
        return detail::decoded_command(name, RunsOn::blocking, with_shared, run);
    }

    std::shared_ptr<Shared> shared_;
};

} // namespace

std::unique_ptr<Facility> dialog_facility(const OptInServices& services,
                                          std::shared_ptr<ChosenPaths> chosen) {
    // A single `Shared`, with an empty set and a fresh mutex, is held by the facility and captured
    // by every command's decoder.
    return std::make_unique<DialogFacility>(std::shared_ptr<Shared>(
        new Shared{services.dialogs, services.post, std::move(chosen), {}, {}}));
}

} // namespace hull
