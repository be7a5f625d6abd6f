/*
 * Registers the "path" facility, whose commands turn path arguments from a page into strings or
 * booleans under the path rules of the running system's native style. Each command pairs a reader,
 * which checks the payload and fills a small args struct or returns an invalid-argument error,
 * with a handler that runs on the UI thread. resolve_directory maps a folder name from a fixed
 * table to the platform's folder. It can add the application identifier and a subfolder, then
 * append a relative path that the reader has checked has no root and does not climb out.
 */
#include "hull/args.h"
#include "hull/path_rules.h"
#include "hull/platform/folders.h"

#include "builtin_facilities.h"

#include <filesystem>

namespace hull {
namespace {

using platform::Folder;
namespace rules = paths;

// Computed once during static initialization and shared by every command and handler below.
const rules::Style style = rules::native_style();

// A folder the page names: the system's own, or the program's folder inside one of them (the
// system folder joined with the identifier, and for logs a `logs` folder inside that).
struct FolderName {
    std::string_view name;
    Folder folder;
    // When set, the application's configured identifier is joined after the system folder; a
    // non-empty `inside` is joined after that.
    bool programs_own = false;
    std::string_view inside = {};
};

// Matched by exact, case-sensitive name; for example "appLog" becomes the local data folder, then
// the identifier, then `logs`.
constexpr FolderName folder_names[] = {
    {"home", Folder::home},
    {"desktop", Folder::desktop},
    {"document", Folder::document},
    {"download", Folder::download},
    {"picture", Folder::picture},
    {"audio", Folder::audio},
    {"video", Folder::video},
    {"public", Folder::public_share},
    {"template", Folder::templates},
    {"font", Folder::font},
    {"config", Folder::config},
    {"data", Folder::data},
    {"localData", Folder::local_data},
    {"cache", Folder::cache},
    {"runtime", Folder::runtime},
    {"temp", Folder::temp},
    {"executable", Folder::executable},
    {"resource", Folder::resource},
    {"appConfig", Folder::config, true},
    {"appData", Folder::data, true},
    {"appLocalData", Folder::local_data, true},
    {"appCache", Folder::cache, true},
    {"appLog", Folder::local_data, true, "logs"},
};

struct DirectoryArgs {
    const FolderName* folder = nullptr;
    std::optional<std::string> path;
};

Result<DirectoryArgs> read_directory(const Payload& payload, std::string_view command) {
    args::Key key{command, "directory"};
    HULL_TRY(name, args::string(payload, key, "a folder name"));
    DirectoryArgs read;
    // The scan does not stop at a match, but every name in the table is distinct, so at most one
    // entry matches.
    for (const FolderName& known : folder_names)
        if (known.name == *name)
            read.folder = &known;
    if (!read.folder)
        return args::invalid(key, "unknown folder `" + std::string(*name) + "`");
    // The path is optional; without it the answer is the folder itself.
    HULL_TRY(path, args::optional_path(payload, {command, "path"}, "a relative path"));
    // A rooted path is refused before the climbing check, so for example "../x" is reported as
    // leaving the folder.
    if (*path && rules::has_root(style, **path))
        return args::invalid({command, "path"}, "`" + **path + "` is not relative to the folder");
    if (*path && rules::climbs_out(style, **path))
        return args::invalid({command, "path"}, "`" + **path + "` leaves the folder");
    read.path = std::move(*path);
    return read;
}

Answer resolve_directory(const DirectoryArgs& args, Call& call) {
    auto base = call.platform.folders().folder(args.folder->folder);
    // A folder the platform cannot supply is an error answer, never an empty string.
    if (!base)
        return Error{"this system has no `" + std::string(args.folder->name) + "` folder"};
    // For example "appLog" with path "a.txt" gives the parts: base, identifier, "logs", "a.txt",
    // joined in the native style.
    std::vector<std::string> parts{*base};
    if (args.folder->programs_own)
        parts.push_back(call.platform.app().config.identifier);
    if (!args.folder->inside.empty())
        parts.emplace_back(args.folder->inside);
    if (args.path)
        parts.push_back(*args.path);
    return nlohmann::json(rules::join(style, parts));
}

struct PathArg {
    std::string path;
};

Result<PathArg> read_path(const Payload& payload, std::string_view command) {
    HULL_TRY(path, args::path(payload, {command, "path"}, "a path"));
    return PathArg{std::string(*path)};
}

struct PathList {
    std::vector<std::string> paths;
};

Result<PathList> read_paths(const Payload& payload, std::string_view command) {
    HULL_TRY(paths, args::path_list(payload, {command, "paths"}, "a list of paths", "a path"));
    return PathList{std::move(*paths)};
}

struct BasenameArgs {
    std::string path;
    std::optional<std::string> ext;
};

Result<BasenameArgs> read_basename(const Payload& payload, std::string_view command) {
    HULL_TRY(path, read_path(payload, command));
    HULL_TRY(ext, args::optional_string(payload, {command, "ext"}, "an ending"));
    return BasenameArgs{std::move(path->path), std::move(*ext)};
}

Answer resolve(const PathList& args, Call&) {
    std::error_code failed;
    // The non-throwing overload; a failure becomes an error answer carrying the system's message.
    std::filesystem::path current = std::filesystem::current_path(failed);
    if (failed)
        return Error{"the current folder cannot be read: " + failed.message()};
    // The UTF-8 bytes of the current folder are handed to rules::resolve as plain chars, as the
    // base for relative paths.
    std::u8string text = current.u8string();
    return nlohmann::json(rules::resolve(
        style, args.paths, std::string(reinterpret_cast<const char*>(text.data()), text.size())));
}

// One handler for every command that maps one path to one string; the operation is fixed at
// compile time by the template argument.
template <std::string (*operation)(rules::Style, std::string_view)>
Answer on_path(const PathArg& args, Call&) {
    return nlohmann::json(operation(style, args.path));
}

Answer basename(const BasenameArgs& args, Call&) {
    // An absent `ext` is passed as no ending at all, which is distinct from an empty string.
    return nlohmann::json(rules::basename(
        style, args.path, args.ext ? std::optional<std::string_view>(*args.ext) : std::nullopt));
}

// Paths under the rules of the system the program runs on, and the folders it names.
class PathFacility final : public Facility {
  public:
    std::string_view name() const override { return "path"; }

    CommandTable commands() const override {
        // These lambdas capture nothing, so the unary `+` in the table below converts them to
        // plain function pointers.
        auto join = [](const PathList& args, Call&) -> Answer {
            return nlohmann::json(rules::join(style, args.paths));
        };
        auto is_absolute = [](const PathArg& args, Call&) -> Answer {
            return nlohmann::json(rules::is_absolute(style, args.path));
        };
        return {
            command("resolve_directory", RunsOn::ui, read_directory, resolve_directory),
            command("resolve", RunsOn::ui, read_paths, resolve),
            command("normalize", RunsOn::ui, read_path, on_path<rules::normalize>),
            command("join", RunsOn::ui, read_paths, +join),
            command("dirname", RunsOn::ui, read_path, on_path<rules::dirname>),
            command("extname", RunsOn::ui, read_path, on_path<rules::extname>),
            command("basename", RunsOn::ui, read_basename, basename),
            command("is_absolute", RunsOn::ui, read_path, +is_absolute),
        };
    }
};

} // namespace

std::unique_ptr<Facility> path_facility() {
    return std::make_unique<PathFacility>();
}

} // namespace hull
