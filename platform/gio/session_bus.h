#pragma once

// What the libraries of ours that speak GIO share: a connection of their own
// to the session bus, and GSettings schemas asked for only where they are
// installed.

#include <gio/gio.h>

#include <memory>
#include <string>

namespace platform::gio {

struct ConnectionRelease {
    void operator()(GDBusConnection* connection) const;
};
using SessionBus = std::unique_ptr<GDBusConnection, ConnectionRelease>;

// A private connection, closed when released, so that no other part of the
// process shares its subscriptions or its main context; none where the
// session has no bus (D-Bus would start one of its own), with `why`.
SessionBus OpenSessionBus(std::string& why);

struct SchemaRelease {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaRelease>;

// The schema `id` where it is installed, else none: GSettings ends the
// program when asked for one that is not.
Schema InstalledSchema(const char* id);

} // namespace platform::gio
