/*
 * Gives each caller its own session bus connection and looks up GSettings schemas, each held by a
 * unique_ptr whose deleter releases it.
 */
#include "platform/gio/session_bus.h"

namespace platform::gio {

void ConnectionRelease::operator()(GDBusConnection* connection) const
{
    // Closes before dropping this reference, so the connection ends when released.
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
}

SessionBus OpenSessionBus(std::string& why)
{
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    // A missing address and an autolaunch one are both refused.
    if (!address || g_str_has_prefix(address, "autolaunch:")) {
        why = "no session bus";
        g_clear_error(&error);
        g_free(address);
        return nullptr;
    }
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(address,
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
    if (!connection) {
        // GLib's message is appended when it gave an error.
        why = std::string("the session bus does not answer: ") + (error ? error->message : "");
        g_clear_error(&error);
        return nullptr;
    }
    return SessionBus(connection);
}

Schema InstalledSchema(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // Without a default schema source there is no schema; TRUE extends the lookup to parent
    // sources.
    return Schema(source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr);
}

} // namespace platform::gio
