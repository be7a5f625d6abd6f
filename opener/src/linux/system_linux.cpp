// The opener on Linux: the desktop's launcher through GIO, and the file manager through its
// D-Bus interface. No command line is ever composed from page input.
#include "opener/system.h"

#include "../path_preparation.h"

#include <gio/gio.h>

#include <filesystem>
#include <memory>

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

hull::Status launch_default(const std::string& uri) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error))
        return os_error(error);
    return hull::success();
}

// A target that names no scheme is a path; handlers receive it as a file address.
std::string as_uri(const std::string& target) {
    if (g_uri_peek_scheme(target.c_str()))
        return target;
    std::error_code ignored;
    return file_uri(std::filesystem::absolute(target, ignored).lexically_normal().string());
}

} // namespace

hull::Status open(const std::string& target, const std::optional<std::string>& program) {
    if (program) {
        // The target reaches the program as exactly one argument; a path is made absolute so
        // that it cannot be read as an option.
        std::string argument = target;
        std::error_code ignored;
        if (!g_uri_peek_scheme(target.c_str()))
            argument = std::filesystem::absolute(target, ignored).lexically_normal().string();
        const char* argv[] = {program->c_str(), argument.c_str(), nullptr};
        GError* error = nullptr;
        if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                           nullptr, nullptr, &error))
            return os_error(error);
        return hull::success();
    }
    return launch_default(as_uri(target));
}

hull::Result<std::string> prepare_path(const std::string& path) {
    if (path.empty())
        return hull::Error{"cannot make an empty path absolute"};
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
            if (auto opened = launch_default(file_uri(group.folder)); !opened) {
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
