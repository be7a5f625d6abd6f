#include "web_sandbox.h"

#include <gio/gio.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace hull {
namespace {

// The engine passes the session bus into the sandbox through a proxy, which it cannot start for
// a bus that is named but does not answer; without any bus it passes none.
std::optional<std::string> session_bus_problem() {
    std::unique_ptr<gchar, decltype(&g_free)> address(
        g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr), g_free);
    if (!address)
        return std::nullopt;
    GError* error = nullptr;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
        g_object_unref(bus);
        return std::nullopt;
    }
    std::string text = error->message;
    g_error_free(error);
    return "the session bus does not answer: " + text;
}

// Whether bubblewrap can make the namespaces the engine asks of it here; why not, if it cannot.
// The engine itself would end the whole program when a web process cannot start.
std::optional<std::string> sandbox_problem() {
    for (const char* helper : {"bwrap", "xdg-dbus-proxy"}) {
        std::unique_ptr<char, decltype(&g_free)> found(g_find_program_in_path(helper), g_free);
        if (!found)
            return std::string(helper) + " is not installed";
    }
    if (auto bus = session_bus_problem())
        return bus;
    const char* probe[] = {
        "bwrap",          "--ro-bind", "/",    "/", "--unshare-all", "--die-with-parent",
        "--unshare-user", "true",      nullptr};
    gchar* said = nullptr;
    gint status = 0;
    GError* error = nullptr;
    bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(probe), nullptr, G_SPAWN_SEARCH_PATH,
                            nullptr, nullptr, nullptr, &said, &status, &error);
    std::unique_ptr<gchar, decltype(&g_free)> output(said, g_free);
    if (!ran) {
        std::string text = error->message;
        g_error_free(error);
        return "bwrap could not be run: " + text;
    }
    if (g_spawn_check_wait_status(status, nullptr))
        return std::nullopt;
    std::string text = said ? g_strstrip(said) : "";
    return "bwrap cannot make a sandbox here" + (text.empty() ? "" : ": " + text);
}

} // namespace

Result<bool> web_sandbox_wanted() {
    static const bool wanted = g_strcmp0(g_getenv(web_sandbox_setting), "off") != 0;
    static const std::optional<std::string> problem = [] {
        if (wanted)
            return sandbox_problem();
        std::fprintf(stderr,
                     "warning: the pages' processes run without their sandbox, as %s=off asks: "
                     "a page's process can read every file the user can\n",
                     web_sandbox_setting);
        return std::optional<std::string>();
    }();
    if (problem)
        return Error{"the pages' sandbox cannot start (" + *problem +
                     "); install bubblewrap and xdg-dbus-proxy, allow user namespaces, or set " +
                     web_sandbox_setting + "=off to run the pages without it"};
    return wanted;
}

} // namespace hull
