// A stand-in notification service on the session bus: records every Notify call as one JSON
// line with the application, summary, body and desktop-entry hint.
#include "bus_service.h"

#include <cstdio>
#include <string>

namespace {

const char* introspection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" name="id" direction="in"/>
    </method>
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
    <signal name="ActionInvoked">
      <arg type="u" name="id"/>
      <arg type="s" name="action_key"/>
    </signal>
  </interface>
</node>)";

const char* log_path = nullptr;
// Ids given out by Notify; starting at zero means the first notification gets 1.
guint32 last_id = 0;

void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    if (g_strcmp0(method, "GetCapabilities") == 0) {
        // The null entry ends the list that "^as" turns into a string array.
        const char* capabilities[] = {"body", "actions", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else if (g_strcmp0(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(ssss)", "recorder", "tests", "1", "1.2"));
    } else if (g_strcmp0(method, "CloseNotification") == 0) {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (g_strcmp0(method, "Notify") == 0) {
        const char *application = nullptr, *summary = nullptr, *body = nullptr;
        GVariant* hints = nullptr;
        // Only the application, summary, body and hints are kept; a null pointer skips the
        // replaces id, icon, actions and timeout. The "&s" strings point into parameters, while
        // "@a{sv}" yields a new reference, released below.
        g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &application, nullptr, nullptr, &summary,
                      &body, nullptr, &hints, nullptr);
        // Stays empty when the hints lack a string "desktop-entry", because g_variant_lookup
        // writes nothing when the key is absent or has another type.
        const char* desktop_entry = "";
        g_variant_lookup(hints, "desktop-entry", "&s", &desktop_entry);
        // A log that cannot be opened loses the record, but the call still gets an id.
        if (FILE* log = std::fopen(log_path, "a")) {
            std::fprintf(log,
                         "{\"application\": %s, \"summary\": %s, \"body\": %s, "
                         "\"desktopEntry\": %s}\n",
                         json_string(application).c_str(), json_string(summary).c_str(),
                         json_string(body).c_str(), json_string(desktop_entry).c_str());
            std::fclose(log);
        }
        // Releases the reference that "@a{sv}" took; the borrowed strings are no longer used after
        // this point.
        g_variant_unref(hints);
        // Pre-increment gives each Notify a new id: 1, 2, 3 and so on. The counter is never reset,
        // so CloseNotification frees no id for reuse.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", ++last_id));
    } else {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

} // namespace

// Exits with 2 unless given exactly one argument, the log path.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake_notifications LOG\n");
        return 2;
    }
    log_path = argv[1];
    return serve_on_session_bus("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                introspection, on_call);
}
