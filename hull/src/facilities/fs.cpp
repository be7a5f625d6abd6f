/*
 * Serves the page's file commands (reading bytes or text, writing, stat, listing, making folders
 * and removing), confined to the application's data folder and to what the user chose for the
 * calling window. Each command's decoder reads the path and its options. The wrapper made in
 * `entry` then attaches the shared choices. The runner calls `locate`, which rebuilds the grants
 * on every call and asks `place_in_scope` where the path lies. Only a place that was granted
 * reaches the `_beneath` operations, together with the path itself. A refused place or a failed
 * operation comes back as an error answer.
 */
#include "hull/args.h"
#include "hull/platform/folders.h"
#include "hull/platform/scoped_files.h"

#include "file_scope.h"
#include "opt_in_facilities.h"

namespace hull {
namespace {

namespace files = platform;
// The host system's path style, taken once and used for every join and scope decision in this
// file.
const paths::Style style = paths::native_style();

// The path a call names, with the choices it may lie in.
struct Target {
    std::string path;
    std::shared_ptr<const ChosenPaths> chosen;
};

// The choices are left empty because a decoder has no way to reach them; `entry` fills them in
// once decoding succeeds.
Result<Target> read_target(const Payload& payload, std::string_view command) {
    HULL_TRY(path, args::path(payload, {command, "path"}, "an absolute path"));
    return Target{std::string(*path), nullptr};
}

// The application's own data folder and what the user chose for the calling window.
Result<files::Beneath> locate(const Target& target, Call& call) {
    // The grants are built again on every call, so a path chosen in a dialog after the page loaded
    // counts from its next call on.
    std::vector<FileGrant> grants;
    // The data folder is granted only when the platform reports one; it is the application
    // identifier joined under that folder. Without it, only the window's choices apply.
    if (auto data = call.platform.folders().folder(platform::Folder::data))
        grants.push_back(
            {paths::join(style, {*data, call.platform.app().config.identifier}), true});
    // `call.window` selects the choices made for the window whose page called; the copies
    // `granted_to` returns are moved in.
    for (FileGrant& chosen : target.chosen->granted_to(call.window))
        grants.push_back(std::move(chosen));
    // The decision is made on `target.path` against the grants gathered above; the path is handed
    // on again to the operation with the place.
    return place_in_scope(style, target.path, grants);
}

// Arguments of the commands that take one boolean besides the path; which key fills `flag` is set
// by `read_flagged`'s template argument.
struct FlagArgs {
    Target target;
    bool flag = false; // `recursive`, or `append` for writes
};

// A pointer template parameter needs a character array with linkage, such as `recursive_key`, not
// a string literal.
template <const char* flag_key>
Result<FlagArgs> read_flagged(const Payload& payload, std::string_view command) {
    HULL_TRY(target, read_target(payload, command));
    // A missing flag reads as false.
    HULL_TRY(flag, args::optional_boolean(payload, {command, flag_key}, false));
    return FlagArgs{std::move(*target), *flag};
}

struct WriteArgs {
    Target target;
    Bytes data;
    bool append = false;
};

// Binary writes take `data` as bytes. `append` defaults to false, so a write replaces the file
// unless the page asks otherwise.
Result<WriteArgs> read_write(const Payload& payload, std::string_view command) {
    HULL_TRY(target, read_target(payload, command));
    HULL_TRY(data, args::bytes(payload, {command, "data"}));
    HULL_TRY(append, args::optional_boolean(payload, {command, "append"}, false));
    return WriteArgs{std::move(*target), std::move(*data), *append};
}

// Text writes take `contents` as a string and store its bytes as they are, then share `write_file`
// with binary writes.
Result<WriteArgs> read_write_text(const Payload& payload, std::string_view command) {
    HULL_TRY(target, read_target(payload, command));
    HULL_TRY(text, args::string(payload, {command, "contents"}, "a string"));
    HULL_TRY(append, args::optional_boolean(payload, {command, "append"}, false));
    return WriteArgs{std::move(*target), Bytes(text->begin(), text->end()), *append};
}

// Gives the page a kind's name. `other`, and any value outside the listed cases, falls through to
// "other".
std::string_view kind_name(files::EntryKind kind) {
    switch (kind) {
    case files::EntryKind::file:
        return "file";
    case files::EntryKind::folder:
        return "folder";
    case files::EntryKind::link:
        return "link";
    case files::EntryKind::other:
        break;
    }
    return "other";
}

// Turns a status into an answer: a failed status leaves through `HULL_CHECK`, and success answers
// null.
Answer done(const Status& status) {
    HULL_CHECK(status);
    return nlohmann::json(nullptr);
}

// The contents are answered as a JSON binary value, not as text.
Answer read_file(const Target& target, Call& call) {
    HULL_TRY(place, locate(target, call));
    HULL_TRY(data, files::read_beneath(*place, target.path));
    return nlohmann::json::binary(std::move(*data));
}

// The bytes are copied into the string unchanged; their encoding is not checked.
Answer read_text_file(const Target& target, Call& call) {
    HULL_TRY(place, locate(target, call));
    HULL_TRY(data, files::read_beneath(*place, target.path));
    return nlohmann::json(std::string(data->begin(), data->end()));
}

// Serves both `write_file` and `write_text_file`, whose decoders both produce `WriteArgs`.
Answer write_file(const WriteArgs& args, Call& call) {
    HULL_TRY(place, locate(args.target, call));
    return done(files::write_beneath(*place, args.data, args.append, args.target.path));
}

// `kind` uses the names from `kind_name`; `modifiedMs` is the modification time in milliseconds as
// `stat_beneath` reports it.
Answer stat(const Target& target, Call& call) {
    HULL_TRY(place, locate(target, call));
    HULL_TRY(found, files::stat_beneath(*place, target.path));
    return nlohmann::json{{"kind", kind_name(found->kind)},
                          {"size", found->size},
                          {"modifiedMs", found->modified_ms},
                          {"readonly", found->readonly}};
}

// Each entry gives only its name and kind, in the order `list_beneath` returns them.
Answer read_dir(const Target& target, Call& call) {
    HULL_TRY(place, locate(target, call));
    HULL_TRY(entries, files::list_beneath(*place, target.path));
    nlohmann::json listed = nlohmann::json::array();
    for (const files::FolderEntry& entry : *entries)
        listed.push_back({{"name", entry.name}, {"kind", kind_name(entry.kind)}});
    return listed;
}

// `flag` holds `recursive`, read by `read_flagged<recursive_key>`.
Answer mkdir(const FlagArgs& args, Call& call) {
    HULL_TRY(place, locate(args.target, call));
    return done(files::make_folder_beneath(*place, args.flag, args.target.path));
}

Answer remove(const FlagArgs& args, Call& call) {
    HULL_TRY(place, locate(args.target, call));
    // Empty `names` means the path is a granted folder itself. Refusing it here keeps a grant from
    // removing its own root, even with `recursive`.
    if (place->names.empty())
        return Error{"`" + args.target.path + "` is a granted folder itself, which is not removed"};
    return done(files::remove_beneath(*place, args.flag, args.target.path));
}

// Static storage gives the key an address that can serve as a template argument.
constexpr char recursive_key[] = "recursive";

// Files in the application's data folder and in what the user chose in a dialog, each call
// decided again when it runs, on a blocking worker.
class FsFacility final : public Facility {
  public:
    // The choices are shared with whatever records dialog results, so grants made later are seen
    // without rebuilding the facility.
    explicit FsFacility(std::shared_ptr<const ChosenPaths> chosen) : chosen_(std::move(chosen)) {}
    std::string_view name() const override { return "fs"; }

    // Only null or an empty object is accepted; anything else is refused with a text showing the
    // accepted form.
    Status init(const nlohmann::json& settings) override {
        if (!settings.is_null() && !(settings.is_object() && settings.empty()))
            return Error{"facilities.fs takes no settings: give it as {}"};
        return success();
    }

    CommandTable commands() const override {
        return {
            entry("read_file", read_target, read_file),
            entry("read_text_file", read_target, read_text_file),
            entry("write_file", read_write, write_file),
            entry("write_text_file", read_write_text, write_file),
            entry("stat", read_target, stat),
            entry("read_dir", read_target, read_dir),
            entry("mkdir", read_flagged<recursive_key>, mkdir),
            entry("remove", read_flagged<recursive_key>, remove),
        };
    }

  private:
    // Every entry's arguments carry the choices, which the decoder alone can hand them.
    template <class Args>
    CommandEntry entry(std::string_view name,
                       Result<Args> (*decode)(const Payload&, std::string_view),
                       Answer (*run)(const Args&, Call&)) const {
        // The lambda holds its own copy of the shared pointer, so each command in the table keeps
        // the choices alive.
        auto with_choices = [decode, chosen = chosen_](const Payload& payload,
                                                       std::string_view command,
                                                       Call&) -> Result<Args> {
            HULL_TRY(args, decode(payload, command));
            // `Target` commands carry the choices directly; the other argument types hold them in
            // their `target` member.
            if constexpr (std::is_same_v<Args, Target>)
                args->chosen = chosen;
            else
                args->target.chosen = chosen;
            return std::move(*args);
        };
        // Every fs command is scheduled on a blocking worker.
        return detail::decoded_command(name, RunsOn::blocking, with_choices, run);
    }

    std::shared_ptr<const ChosenPaths> chosen_;
};

} // namespace

std::unique_ptr<Facility> fs_facility(std::shared_ptr<const ChosenPaths> chosen) {
    return std::make_unique<FsFacility>(std::move(chosen));
}

} // namespace hull
