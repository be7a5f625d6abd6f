// A stand-in file manager on the session bus: records every ShowItems call as one JSON line when
// it arrives, and answers it at once or, given a delay in milliseconds, that much later.
#include "bus_service.h"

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

// Set once from the command line before the loop starts; each call appends to this file.
const char* log_path = nullptr;
// Zero means each call is answered inside the handler; anything else defers the answer by that
// many milliseconds.
guint reply_delay_ms = 0;

void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    if (g_strcmp0(method, "ShowItems") != 0) {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    GVariantIter* uris = nullptr;
    const char* startup = nullptr;
    // The "as" comes out as a new iterator that is freed after the loop; "&s" points into
    // parameters, so the startup id needs no freeing.
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    std::string line = "[";
    const char* uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) {
        line += (line.size() > 1 ? ", " : "") + json_string(uri);
    }
    g_variant_iter_free(uris);
    // The log is opened and closed on each call, so the line is written before any reply; a log
    // that cannot be opened drops the line, but the call is still answered.
    if (FILE* log = std::fopen(log_path, "a")) {
        std::fprintf(log, "%s]\n", line.c_str());
        std::fclose(log);
    }
    if (reply_delay_ms == 0) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    // The invocation is handed to a one-shot timer that replies after the delay; G_SOURCE_REMOVE
    // stops it from firing again.
    g_timeout_add(
        reply_delay_ms,
        [](gpointer held) {
            g_dbus_method_invocation_return_value(static_cast<GDBusMethodInvocation*>(held),
                                                  nullptr);
            return G_SOURCE_REMOVE;
        },
        invocation);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: fake_file_manager LOG [REPLY_DELAY_MS]\n");
        return 2;
    }
    log_path = argv[1];
    // std::stoul throws on text that is not a number, and the uncaught exception ends the program.
    if (argc == 3)
        reply_delay_ms = static_cast<guint>(std::stoul(argv[2]));
    return serve_on_session_bus("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                introspection, on_call);
}
