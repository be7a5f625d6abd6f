// The single-instance channel on Linux: the first instance owns a well-known name on the
// session bus, made from the application's identifier, and serves one method there that takes a
// later start's message. The session bus is the user's own, so the name is per user.
#include "hull/instance_channel.h"
#include "hull/launch_message.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace hull {
namespace {

// These names must match the introspection XML below, which the bus uses to check incoming calls
// before on_call sees them.
constexpr const char* interface_name = "org.hull.SingleInstance";
constexpr const char* object_path = "/org/hull/SingleInstance";
constexpr const char* method_name = "Launch";
constexpr const char* introspection = "<node><interface name='org.hull.SingleInstance'>"
                                      "<method name='Launch'><arg type='ay' direction='in'/>"
                                      "</method></interface></node>";
// What RequestName answers.
constexpr guint32 primary_owner = 1, name_exists = 3;
// This RequestName flag makes the request fail at once with name_exists instead of waiting in a
// queue for the name.
constexpr guint32 do_not_queue = 4;
// A later start waits this long for the first instance to take its message.
constexpr gint send_timeout_ms = 10000;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using OwnedError = std::unique_ptr<GError, ErrorFree>;

// Takes ownership of the error and frees it; a null error gives a generic text.
std::string text_of(GError* error) {
    OwnedError owned(error);
    return owned ? owned->message : "unknown error";
}

// A bus name's elements hold A-Z, a-z, 0-9, `_` and `-`, and none starts with a digit.
std::string bus_name(std::string_view identifier) {
    std::string name;
    // A dot is kept only after a non-empty element, so leading and doubled dots vanish and a
    // trailing one is removed below. Example: `org..My App.3d.` becomes `org.My_App._3d`.
    bool element_start = true;
    for (char c : identifier) {
        if (c == '.') {
            if (!element_start)
                name += '.';
            element_start = true;
            continue;
        }
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (element_start && digit)
            name += '_';
        name += letter || digit || c == '-' ? c : '_';
        element_start = false;
    }
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name;
}

GDBusInterfaceInfo* interface_info() {
    // The XML is parsed once, on first use, and kept for the rest of the process, as the
    // registration needs the interface info while it lasts.
    static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    return node->interfaces[0];
}

class BusInstanceChannel final : public InstanceChannel {
  public:
    BusInstanceChannel(GDBusConnection* bus, OnMessage on_message)
        : bus_(bus), on_message_(std::move(on_message)) {}
    // Unregistering first stops calls that carry this object as their data, and only then is the
    // connection reference dropped.
    ~BusInstanceChannel() override {
        if (registration_)
            g_dbus_connection_unregister_object(bus_, registration_);
        g_object_unref(bus_);
    }

    Status serve() {
        // The table is static because GDBus keeps the pointer for as long as the registration
        // lasts. Only method calls are handled.
        static const GDBusInterfaceVTable vtable{
            &BusInstanceChannel::on_call, nullptr, nullptr, {}};
        GError* error = nullptr;
        registration_ = g_dbus_connection_register_object(bus_, object_path, interface_info(),
                                                          &vtable, this, nullptr, &error);
        if (!registration_)
            return Error{"cannot serve on the session bus (" + text_of(error) + ")"};
        return success();
    }

  private:
    // The bus has checked the arguments against the interface: one byte array.
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<BusInstanceChannel*>(data);
        GVariant* bytes = g_variant_get_child_value(parameters, 0);
        gsize size = 0;
        // The array points into the variant, so it is copied into message before the variant is
        // released.
        const void* start = g_variant_get_fixed_array(bytes, &size, 1);
        if (size > max_launch_message) {
            g_variant_unref(bytes);
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.LimitsExceeded", "message too long");
            return;
        }
        std::string message(static_cast<const char*>(start), size);
        g_variant_unref(bytes);
        // The caller gets its answer before the handler runs, so a later start's synchronous call
        // does not wait on the first instance's work.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        self->on_message_(std::move(message));
    }

    GDBusConnection* bus_;
    OnMessage on_message_;
    guint registration_ = 0;
};

class BusRunningInstance final : public RunningInstance {
  public:
    BusRunningInstance(GDBusConnection* bus, std::string name)
        : bus_(bus), name_(std::move(name)) {}
    ~BusRunningInstance() override { g_object_unref(bus_); }

    Status send(std::string_view message) override {
        // The floating array is taken over by the tuple and the tuple by the call, so neither is
        // released here.
        GVariant* bytes =
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, message.data(), message.size(), 1);
        GError* error = nullptr;
        // No auto-start is requested, so the call reaches only an instance that already holds the
        // name. It fails after send_timeout_ms if that instance does not answer.
        GVariant* reply = g_dbus_connection_call_sync(
            bus_, name_.c_str(), object_path, interface_name, method_name,
            g_variant_new_tuple(&bytes, 1), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
            send_timeout_ms, nullptr, &error);
        if (!reply)
            return Error{text_of(error)};
        g_variant_unref(reply);
        return success();
    }

  private:
    GDBusConnection* bus_;
    std::string name_;
};

} // namespace

Result<InstanceClaim> claim_instance(std::string_view identifier,
                                     InstanceChannel::OnMessage on_message) {
    std::string name = bus_name(identifier);
    // An identifier with no usable characters gives an empty or invalid name, which is reported
    // here instead of being sent to the bus.
    if (!g_dbus_is_name(name.c_str()))
        return Error{"the identifier `" + std::string(identifier) + "` makes no bus name"};
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus)
        return Error{"no session bus (" + text_of(error) + ")"};
    // The method is served before the name is taken, so that a start that finds the name
    // finds the method too.
    auto channel = std::make_unique<BusInstanceChannel>(bus, std::move(on_message));
    HULL_CHECK(channel->serve());
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), do_not_queue), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    // On this and the later error returns, the channel is destroyed, which unregisters the object
    // and drops the connection reference.
    if (!reply)
        return Error{"cannot own " + name + " on the session bus (" + text_of(error) + ")"};
    guint32 answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    // With do_not_queue, only answers 1 and 3 are expected, and any other answer is reported as an
    // error.
    if (answer == primary_owner)
        return InstanceClaim{std::move(channel)};
    if (answer != name_exists)
        return Error{"the session bus answered " + std::to_string(answer) + " for " + name};
    // The serving channel is destroyed on this return and drops its reference to the connection,
    // so the handle for the running instance takes one of its own.
    return InstanceClaim{std::make_unique<BusRunningInstance>(
        static_cast<GDBusConnection*>(g_object_ref(bus)), name)};
}

} // namespace hull
