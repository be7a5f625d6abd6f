/*
 * Runs a GLib main loop that owns a session-bus name and serves one object whose method calls all
 * go to a given handler, and quotes C strings as JSON for logs. Service holds what the bus
 * callbacks need and is passed to them by address, so it lives on the stack until the loop
 * returns. The object is registered when the bus connection arrives, "ready" is printed once the
 * name is owned, and losing the name quits the loop. Only the first interface of the introspection
 * is served.
 */
#include "bus_service.h"

#include <cstdio>

namespace {

struct Service {
    const char* object_path;
    const char* introspection;
    GDBusInterfaceVTable table;
    GMainLoop* loop;
};

void on_bus(GDBusConnection* bus, const char*, gpointer data) {
    auto* service = static_cast<Service*>(data);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(service->introspection, nullptr);
    g_dbus_connection_register_object(bus, service->object_path, node->interfaces[0],
                                      &service->table, nullptr, nullptr, nullptr);
    g_dbus_node_info_unref(node);
}

void on_name(GDBusConnection*, const char*, gpointer) {
    std::printf("ready\n");
    std::fflush(stdout);
}

void on_lost(GDBusConnection*, const char*, gpointer data) {
    g_main_loop_quit(static_cast<Service*>(data)->loop);
}

} // namespace

int serve_on_session_bus(const char* name, const char* object_path, const char* introspection,
                         GDBusInterfaceMethodCallFunc on_call) {
    Service service{object_path,
                    introspection,
                    {on_call, nullptr, nullptr, {}},
                    g_main_loop_new(nullptr, FALSE)};
    g_bus_own_name(G_BUS_TYPE_SESSION, name, G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, on_name, on_lost,
                   &service, nullptr);
    g_main_loop_run(service.loop);
    g_main_loop_unref(service.loop);
    return 0;
}

std::string json_string(const char* text) {
    std::string quoted = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') {
            quoted += '\\';
            quoted += *c;
        } else if (static_cast<unsigned char>(*c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", *c);
            quoted += escaped;
        } else {
            quoted += *c;
        }
    }
    return quoted + "\"";
}
