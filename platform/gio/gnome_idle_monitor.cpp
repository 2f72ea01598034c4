// GNOME's idle time for the idle launcher: mutter's idle monitor on the
// session bus, which counts the input of Wayland and X clients alike, and
// gnome-session's inhibitors (a video playing), which mutter does not know
// of, asked before each start. GDBus hands its signals to a main context of
// our own, which the launcher's loop waits on through one descriptor.

#include "platform/gio/gnome_idle_monitor.h"

#include "platform/gio/main_context_descriptor.h"
#include "platform/gio/session_bus.h"

namespace platform::gio {

namespace {

    constexpr const char* Monitor = "org.gnome.Mutter.IdleMonitor";
    constexpr const char* MonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
    constexpr const char* Session = "org.gnome.SessionManager";
    constexpr const char* SessionPath = "/org/gnome/SessionManager";
    // IsInhibited's flag for "the session may not be marked idle".
    constexpr guint32 InhibitIdle = 8;
    // Every synchronous call below blocks the thread for up to five seconds when the peer does not
    // answer.
    constexpr int AnswerMs = 5000;

    // A Variant owns one reference, such as the new reference that a synchronous call returns.
    struct VariantRelease {
        void operator()(GVariant* value) const { g_variant_unref(value); }
    };
    using Variant = std::unique_ptr<GVariant, VariantRelease>;

    // The main context becomes the thread's default for as long as this
    // lives: GDBus delivers a subscription's signals to the context that was
    // the default when it was made.
    class ContextScope {
    public:
        explicit ContextScope(GMainContext* context)
            : m_context(context)
        {
            g_main_context_push_thread_default(m_context);
        }
        // Pushes and pops must pair on the same context, so scopes can only nest.
        ~ContextScope() { g_main_context_pop_thread_default(m_context); }
        ContextScope(const ContextScope&) = delete;
        ContextScope& operator=(const ContextScope&) = delete;

    private:
        GMainContext* m_context;
    };

    // An idle source driven by mutter's watches: start() adds an idle watch, and when it fires a
    // one-shot user-active watch is added and idleBegan is reported; when that watch fires,
    // activeAgain is reported. The launcher polls descriptor() and calls prepare() and dispatch(),
    // which run m_context so the callbacks below are invoked.
    class GnomeIdleMonitor final : public IdleSource {
    public:
        // Takes over the caller's reference to the context, which the destructor gives up.
        GnomeIdleMonitor(SessionBus bus, GMainContext* context, IdleEvents& events)
            : m_context(context)
            , m_wait(context)
            , m_bus(std::move(bus))
            , m_events(events)
        {
        }
        // The watches are removed and the signals unsubscribed while the bus is still held, and
        // the bus is released before the context reference is given up.
        ~GnomeIdleMonitor() override
        {
            removeWatch(m_idleWatch);
            removeWatch(m_activeWatch);
            for (guint subscription : { m_firedSubscription, m_removedSubscription })
                if (subscription)
                    g_dbus_connection_signal_unsubscribe(m_bus.get(), subscription);
            m_bus.reset();
            g_main_context_unref(m_context);
        }
        GnomeIdleMonitor(const GnomeIdleMonitor&) = delete;
        GnomeIdleMonitor& operator=(const GnomeIdleMonitor&) = delete;

        // A GetIdletime call serves as a probe; on failure why receives the bus error's message.
        bool answers(std::string& why)
        {
            GError* error = nullptr;
            const Variant reply(
                call(Monitor, MonitorPath, Monitor, "GetIdletime", nullptr, G_VARIANT_TYPE("(t)"), &error));
            if (!reply)
                why = std::string("GNOME's idle monitor does not answer: ") + (error ? error->message : "");
            g_clear_error(&error);
            return reply != nullptr;
        }

        std::string name() const override { return Monitor; }

        // The subscriptions are made inside the scope so that their signals arrive on m_context,
        // and before the watch is added so that a watch firing at once is not missed.
        bool start(std::chrono::milliseconds idleTime) override
        {
            {
                const ContextScope scope(m_context);
                m_firedSubscription = g_dbus_connection_signal_subscribe(m_bus.get(), Monitor, Monitor, "WatchFired",
                    MonitorPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &onWatchFired, this, nullptr);
                m_removedSubscription
                    = g_dbus_connection_signal_subscribe(m_bus.get(), Session, Session, "InhibitorRemoved", SessionPath,
                        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &onInhibitorRemoved, this, nullptr);
            }
            // The idle time is passed in milliseconds; an id of 0 means the monitor refused the
            // watch and start() fails.
            m_idleWatch = addWatch("AddIdleWatch", g_variant_new("(t)", guint64(idleTime.count())));
            return m_idleWatch != 0;
        }

        int descriptor() const override { return m_wait.descriptor(); }

        // Both return false once the descriptor is gone or the bus has closed, which tells the
        // loop the source has ended.
        bool prepare() override
        {
            m_wait.prepare();
            return connected();
        }
        bool dispatch() override
        {
            m_wait.dispatch();
            return connected();
        }

    private:
        bool connected() const { return m_wait.descriptor() >= 0 && !g_dbus_connection_is_closed(m_bus.get()); }

        GVariant* call(const char* name, const char* path, const char* interface, const char* method,
            GVariant* arguments, const GVariantType* answer, GError** error)
        {
            return g_dbus_connection_call_sync(m_bus.get(), name, path, interface, method, arguments, answer,
                G_DBUS_CALL_FLAGS_NONE, AnswerMs, nullptr, error);
        }

        // The watch's id; 0 when the monitor refused.
        guint32 addWatch(const char* method, GVariant* arguments = nullptr)
        {
            // A null error pointer discards the reason, so every failure gives 0.
            const Variant reply(call(Monitor, MonitorPath, Monitor, method, arguments, G_VARIANT_TYPE("(u)"), nullptr));
            guint32 id = 0;
            if (reply)
                g_variant_get(reply.get(), "(u)", &id);
            return id;
        }

        void removeWatch(guint32 id)
        {
            // The reply is released at once, and a failed removal is ignored.
            if (id)
                Variant(call(Monitor, MonitorPath, Monitor, "RemoveWatch", g_variant_new("(u)", id), nullptr, nullptr));
        }

        // Without a session manager (mutter alone) nothing is inhibited.
        bool inhibited()
        {
            // A missing reply, for example with no session manager, counts as not inhibited.
            const Variant reply(call(Session, SessionPath, Session, "IsInhibited", g_variant_new("(u)", InhibitIdle),
                G_VARIANT_TYPE("(b)"), nullptr));
            gboolean held = FALSE;
            if (reply)
                g_variant_get(reply.get(), "(b)", &held);
            return held;
        }

        // Runs on m_context during dispatch(); malformed parameters and id 0 are ignored because 0
        // stands for no watch in the fields below.
        static void onWatchFired(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
            GVariant* parameters, gpointer data)
        {
            auto* self = static_cast<GnomeIdleMonitor*>(data);
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(u)")))
                return;
            guint32 id = 0;
            g_variant_get(parameters, "(u)", &id);
            if (id == 0)
                return;
            // A user-active watch already pending is not added a second time.
            if (id == self->m_idleWatch) {
                // The user-active watch fires once: one for each idle period.
                if (!self->m_activeWatch)
                    self->m_activeWatch = self->addWatch("AddUserActiveWatch");
                // Whether an inhibitor is held is asked afresh each time the user goes idle.
                self->m_events.idleBegan(self->inhibited());
            } else if (id == self->m_activeWatch) {
                // Cleared so that the next idle period adds a new user-active watch.
                self->m_activeWatch = 0;
                self->m_events.activeAgain();
            }
        }

        // Another inhibitor may still be held, so the state is asked again before the end of
        // inhibition is reported.
        static void onInhibitorRemoved(
            GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data)
        {
            auto* self = static_cast<GnomeIdleMonitor*>(data);
            if (!self->inhibited())
                self->m_events.inhibitionEnded();
        }

        GMainContext* m_context;
        MainContextDescriptor m_wait;
        SessionBus m_bus;
        IdleEvents& m_events;
        // 0 means not subscribed or no watch, as tested in the destructor and the callbacks.
        guint m_firedSubscription = 0;
        guint m_removedSubscription = 0;
        guint32 m_idleWatch = 0;
        guint32 m_activeWatch = 0;
    };

    struct ObjectRelease {
        void operator()(gpointer object) const { g_object_unref(object); }
    };

} // namespace

std::unique_ptr<IdleSource> CreateGnomeIdleMonitor(IdleEvents& events, std::string& why)
{
    // The new context stays owned here until the monitor takes it over, so each early exit must
    // release it.
    GMainContext* context = g_main_context_new();
    SessionBus bus;
    {
        // The connection's own signals ("closed") come on this context too.
        const ContextScope scope(context);
        bus = OpenSessionBus(why);
    }
    if (!bus) {
        g_main_context_unref(context);
        return nullptr;
    }
    auto monitor = std::make_unique<GnomeIdleMonitor>(std::move(bus), context, events);
    // Returning here destroys the monitor, whose destructor releases the bus and the context.
    if (!monitor->answers(why))
        return nullptr;
    return monitor;
}

// Reads the session's idle delay in seconds from GSettings; each missing piece sets why to its own
// reason and returns nothing.
std::optional<uint32_t> ReadGnomeIdleDelay(std::string& why)
{
    constexpr const char* Id = "org.gnome.desktop.session";
    constexpr const char* Key = "idle-delay";
    const Schema schema = InstalledSchema(Id);
    if (!schema) {
        why = std::string("GSettings has no schema ") + Id + " (the package gsettings-desktop-schemas is missing)";
        return std::nullopt;
    }
    if (!g_settings_schema_has_key(schema.get(), Key)) {
        why = std::string("the schema ") + Id + " has no key " + Key;
        return std::nullopt;
    }
    const std::unique_ptr<GSettings, ObjectRelease> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    const Variant value(g_settings_get_value(settings.get(), Key));
    // Any value type other than uint32 is refused rather than converted.
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) {
        why = std::string(Id) + " " + Key + " is not a number of seconds (uint32)";
        return std::nullopt;
    }
    return g_variant_get_uint32(value.get());
}

} // namespace platform::gio
