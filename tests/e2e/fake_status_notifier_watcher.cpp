// A stand-in tray host's watcher on the session bus: records each item that registers, as one
// JSON line naming its bus name, and another when that name leaves the bus.
#include "bus_service.h"

#include <cstdio>
#include <string>

namespace {

const char* introspection = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg type="s" name="service" direction="in"/>
    </method>
    <method name="RegisterStatusNotifierHost">
      <arg type="s" name="service" direction="in"/>
    </method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)";

const char* log_path = nullptr;

// Appends one {"key": "name"} line, opening and closing the log each time, so lines are on disk as
// they happen; a log that will not open drops the line silently.
void record(const char* key, const char* name) {
    if (FILE* log = std::fopen(log_path, "a")) {
        std::fprintf(log, "{\"%s\": %s}\n", key, json_string(name).c_str());
        std::fclose(log);
    }
}

// Fires through the watch set up when an item registered, once its bus name has no owner.
void on_vanished(GDBusConnection*, const char* name, gpointer) {
    record("withdrawn", name);
}

void on_call(GDBusConnection* bus, const char* sender, const char*, const char*,
             const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
             gpointer) {
    // Only the two registration methods are answered; any other method gets UnknownMethod with the
    // method's name as its message.
    if (g_strcmp0(method, "RegisterStatusNotifierItem") != 0 &&
        g_strcmp0(method, "RegisterStatusNotifierHost") != 0)
        return g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    const char* service = nullptr;
    // service points into parameters and is valid only during this call; name is an owned copy.
    g_variant_get(parameters, "(&s)", &service);
    // An item may name its object path instead of its bus name.
    std::string name = service[0] == '/' ? sender : service;
    // Hosts are accepted, but they are neither logged nor watched.
    if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
        record("registered", name.c_str());
        // No appeared handler is given, so only the departure is logged. Each registration adds
        // its own watch and none is ever removed, so a name registered twice logs "withdrawn"
        // twice when it leaves.
        g_bus_watch_name_on_connection(bus, name.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
                                       on_vanished, nullptr, nullptr);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

} // namespace

// Exits with 2 unless given exactly one argument, the log path.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_status_notifier_watcher LOG\n");
        return 2;
    }
    log_path = argv[1];
    return serve_on_session_bus("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                                introspection, on_call);
}
