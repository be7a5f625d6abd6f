// The opener on Linux: the desktop's launcher through GIO, and the file manager through its
// D-Bus interface. No command line is ever composed from page input.
#include "opener/system.h"

#include "../path_preparation.h"

#include <gio/gio.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

namespace opener::system {
namespace {

using ErrorPtr = std::unique_ptr<GError, decltype(&g_error_free)>;

hull::Error os_error(GError* raw) {
    ErrorPtr error(raw, g_error_free);
    return hull::Error{std::string(error->message) + " (os error " + std::to_string(error->code) +
                       ")"};
}

std::string file_uri(const std::string& path) {
    std::unique_ptr<char, decltype(&g_free)> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr),
                                                 g_free);
    return uri ? uri.get() : std::string();
}

// GIO and the spawned program read C strings: a NUL would cut the text, and what was checked
// would not be what is launched.
constexpr const char* nul_refusal = "strings passed to the desktop cannot contain NULs";

bool holds_nul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

hull::Error relative_path_refusal(const std::string& path) {
    return hull::Error{"Path is not absolute: " + path};
}

hull::Status launch_default(const std::string& uri) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
        return os_error(error);
    return hull::success();
}

// Opens a folder with the desktop's folder handler, never with whatever handles the kind of
// file the path may name by the time it is launched.
hull::Status open_folder(const std::string& folder) {
    std::unique_ptr<GAppInfo, decltype(&g_object_unref)> handler(
        g_app_info_get_default_for_type("inode/directory", FALSE), g_object_unref);
    if (!handler)
        return hull::Error{"no application is registered to open folders"};
    std::unique_ptr<GFile, decltype(&g_object_unref)> file(g_file_new_for_path(folder.c_str()),
                                                           g_object_unref);
    GList files{file.get(), nullptr, nullptr};
    GError* error = nullptr;
    if (!g_app_info_launch(handler.get(), &files, nullptr, &error))
        return os_error(error);
    return hull::success();
}

} // namespace

bool is_absolute_path(std::string_view path) {
    return path.starts_with('/');
}

hull::Status open(const std::string& target, const std::optional<std::string>& program) {
    if (holds_nul(target) || (program && holds_nul(*program)))
        return hull::Error{nul_refusal};
    // A target that names no scheme is a path, and only an absolute one means anything here.
    bool is_path = !g_uri_peek_scheme(target.c_str());
    if (is_path && !is_absolute_path(target))
        return relative_path_refusal(target);
    if (program) {
        // An address or an absolute path reaches the program as exactly one argument, and
        // cannot be read as an option.
        const char* argv[] = {program->c_str(), target.c_str(), nullptr};
        GError* error = nullptr;
        if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                           nullptr, nullptr, &error))
            return os_error(error);
        return hull::success();
    }
    // Handlers receive a path as a file address.
    return launch_default(is_path ? file_uri(target) : target);
}

hull::Result<std::string> prepare_path(const std::string& path) {
    if (path.empty())
        return hull::Error{"cannot make an empty path absolute"};
    if (holds_nul(path))
        return hull::Error{nul_refusal};
    if (!is_absolute_path(path))
        return relative_path_refusal(path);
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    if (error)
        return hull::Error{error.message() + " (os error " + std::to_string(error.value()) + ")"};
    if (!absolute.has_filename() && absolute != absolute.root_path())
        absolute = absolute.parent_path();
    if (!std::filesystem::exists(absolute, error))
        return hull::Error{"path doesn't exist"};
    return absolute.string();
}

std::optional<std::string> parent_folder(const std::string& absolute) {
    std::filesystem::path path(absolute);
    if (path == path.root_path())
        return std::nullopt;
    return path.parent_path().string();
}

hull::Status reveal(const std::vector<RevealGroup>& groups) {
    // Only folders are shown or opened, whatever became of a path since it was checked.
    for (const RevealGroup& group : groups) {
        std::error_code error;
        if (!std::filesystem::is_directory(group.folder, error))
            return hull::Error{std::error_code(ENOTDIR, std::system_category()).message() +
                               " (os error " + std::to_string(ENOTDIR) + ")"};
    }
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus)
        g_clear_error(&error);
    for (const RevealGroup& group : groups) {
        bool shown = false;
        if (bus) {
            GVariantBuilder uris;
            g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
            for (const std::string& item : group.items)
                g_variant_builder_add(&uris, "s", file_uri(item).c_str());
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""),
                nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
            shown = reply != nullptr;
            if (reply)
                g_variant_unref(reply);
            g_clear_error(&error);
        }
        // Without a file manager service, the folder itself still opens.
        if (!shown) {
            if (auto opened = open_folder(group.folder); !opened) {
                if (bus)
                    g_object_unref(bus);
                return opened;
            }
        }
    }
    if (bus)
        g_object_unref(bus);
    return hull::success();
}

} // namespace opener::system
