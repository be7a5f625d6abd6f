#pragma once

#include <gio/gio.h>

#include <string>

// Runs a stand-in service on the session bus until it loses its name: owns `name`, serves the
// one interface of `introspection` at `object_path` through `on_call`, and prints "ready" once
// the name is owned, so that a test can wait for it.
int serve_on_session_bus(const char* name, const char* object_path, const char* introspection,
                         GDBusInterfaceMethodCallFunc on_call);

// `text` as a JSON string, for the services' logs.
std::string json_string(const char* text);
