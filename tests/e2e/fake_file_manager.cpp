// A stand-in file manager on the session bus: records every ShowItems call as one JSON line.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

const char* introspection = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="uris" direction="in"/>
      <arg type="s" name="startupId" direction="in"/>
    </method>
  </interface>
</node>)";

const char* log_path = nullptr;

void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    if (g_strcmp0(method, "ShowItems") != 0) {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    GVariantIter* uris = nullptr;
    const char* startup = nullptr;
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    std::string line = "[";
    const char* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) {
        char* quoted = g_strescape(uri, nullptr);
        line += std::string(line.size() > 1 ? ", " : "") + "\"" + quoted + "\"";
        g_free(quoted);
    }
    g_variant_iter_free(uris);
    if (FILE* log = std::fopen(log_path, "a")) {
        std::fprintf(log, "%s]\n", line.c_str());
        std::fclose(log);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

void on_bus(GDBusConnection* bus, const char*, gpointer) {
    static const GDBusInterfaceVTable table = {on_call, nullptr, nullptr, {}};
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0],
                                      &table, nullptr, nullptr, nullptr);
    g_dbus_node_info_unref(node);
}

void on_name(GDBusConnection*, const char*, gpointer) {
    std::printf("ready\n");
    std::fflush(stdout);
}

void on_lost(GDBusConnection*, const char*, gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_file_manager LOG\n");
        return 2;
    }
    log_path = argv[1];
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
                   on_bus, on_name, on_lost, loop, nullptr);
    g_main_loop_run(loop);
    return 0;
}
