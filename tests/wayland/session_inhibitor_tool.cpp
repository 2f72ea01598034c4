// lumero32-session-inhibitor: GNOME's session manager as far as an idle
// inhibitor shows in it, for the idle launcher's test under a headless
// gnome-shell, which runs without gnome-session. It owns
// org.gnome.SessionManager on the session bus, where IsInhibited(8) answers
// true, as while a video plays, and says "inhibiting" on standard output.
// SIGUSR1 lets the inhibitor go: IsInhibited answers false from then on and
// the signal InhibitorRemoved goes out, as gnome-session sends it. A
// termination signal ends it.

#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>

namespace {

constexpr const char* Path = "/org/gnome/SessionManager";
constexpr const char* Interface = "org.gnome.SessionManager";
constexpr const char* Inhibitor = "/org/gnome/SessionManager/Inhibitor1";

constexpr const char* Introspection = "<node><interface name='org.gnome.SessionManager'>"
                                      "<method name='IsInhibited'><arg type='u' direction='in'/>"
                                      "<arg type='b' direction='out'/></method>"
                                      "<signal name='InhibitorAdded'><arg type='o'/></signal>"
                                      "<signal name='InhibitorRemoved'><arg type='o'/></signal>"
                                      "</interface></node>";

struct Session {
    GDBusConnection* bus = nullptr;
    GMainLoop* loop = nullptr;
    bool held = true;
    bool failed = false;
};

void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
    GDBusMethodInvocation* invocation, gpointer data)
{
    const auto* session = static_cast<Session*>(data);
    guint32 flags = 0;
    g_variant_get(parameters, "(u)", &flags);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", session->held && (flags & 8) != 0));
}

const GDBusInterfaceVTable Table = { &onCall, nullptr, nullptr, {} };

void onNameAcquired(GDBusConnection*, const gchar*, gpointer)
{
    std::printf("inhibiting\n");
    std::fflush(stdout);
}

void onNameLost(GDBusConnection*, const gchar*, gpointer data)
{
    auto* session = static_cast<Session*>(data);
    session->failed = true;
    g_main_loop_quit(session->loop);
}

gboolean onRelease(gpointer data)
{
    auto* session = static_cast<Session*>(data);
    session->held = false;
    g_dbus_connection_emit_signal(
        session->bus, nullptr, Path, Interface, "InhibitorRemoved", g_variant_new("(o)", Inhibitor), nullptr);
    return G_SOURCE_CONTINUE;
}

gboolean onEnd(gpointer data)
{
    g_main_loop_quit(static_cast<Session*>(data)->loop);
    return G_SOURCE_REMOVE;
}

} // namespace

int main()
{
    Session session;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(Introspection, nullptr);
    session.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!session.bus || !node
        || !g_dbus_connection_register_object(
            session.bus, Path, node->interfaces[0], &Table, &session, nullptr, nullptr)) {
        std::fprintf(stderr, "lumero32-session-inhibitor: cannot serve %s on the session bus\n", Interface);
        return 1;
    }
    g_dbus_connection_set_exit_on_close(session.bus, FALSE);
    session.loop = g_main_loop_new(nullptr, FALSE);
    g_unix_signal_add(SIGUSR1, &onRelease, &session);
    g_unix_signal_add(SIGTERM, &onEnd, &session);
    g_unix_signal_add(SIGINT, &onEnd, &session);
    const guint name = g_bus_own_name_on_connection(
        session.bus, Interface, G_BUS_NAME_OWNER_FLAGS_NONE, &onNameAcquired, &onNameLost, &session, nullptr);
    g_main_loop_run(session.loop);
    if (session.failed)
        std::fprintf(stderr, "lumero32-session-inhibitor: cannot own %s on the session bus\n", Interface);
    g_bus_unown_name(name);
    g_dbus_connection_flush_sync(session.bus, nullptr, nullptr);
    g_main_loop_unref(session.loop);
    g_object_unref(session.bus);
    g_dbus_node_info_unref(node);
    return session.failed ? 1 : 0;
}
