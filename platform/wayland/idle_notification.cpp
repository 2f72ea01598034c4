/*
 * Watches the compositor for the user falling idle and coming back, through ext_idle_notifier_v1
 * where it is offered and KDE's org_kde_kwin_idle otherwise. CreateIdleNotification opens a
 * connection of its own, and find() binds the seat and exactly one of the two notifiers. start()
 * then asks for one notification with the idle time and waits for the compositor to take it. After
 * that the event loop polls descriptor(), calls prepare() before each wait and dispatch() once it
 * is readable, and both protocols' listeners pass "idle" and "resumed" on to the same IdleEvents.
 */
#include "platform/wayland/idle_notification.h"

#include "platform/wayland/wayland_connection.h"

#include "protocols/ext-idle-notify-v1-client-protocol.h"
#include "protocols/kde-idle-client-protocol.h"

#include <algorithm>

namespace platform::wayland {

namespace {

    // Bounds both the opening of the connection and start()'s roundtrip.
    constexpr std::chrono::milliseconds AnswerTime = CompositorAnswerTime;

    // One notification of either protocol; both say "idle" and "resumed" the
    // same way, and both compositors hold them off while an inhibitor is.
    class IdleNotification final : public IdleSource {
    public:
        IdleNotification(std::unique_ptr<WaylandConnection> connection, IdleEvents& events)
            : m_connection(std::move(connection))
            , m_events(events)
        {
        }

        // Only the objects of the protocol find() chose are non-null. They go before the seat they
        // were made against, and the flush sends these destroy requests while the connection,
        // owned by m_connection and destroyed after this body, still stands.
        ~IdleNotification() override
        {
            if (m_notification)
                ext_idle_notification_v1_destroy(m_notification);
            if (m_notifier)
                ext_idle_notifier_v1_destroy(m_notifier);
            if (m_timeout)
                org_kde_kwin_idle_timeout_release(m_timeout);
            if (m_kdeIdle)
                org_kde_kwin_idle_destroy(m_kdeIdle);
            if (m_seat)
                wl_seat_destroy(m_seat);
            wl_display_flush(m_connection->display());
        }

        // What the compositor offers, kept for start().
        bool find(std::string& why)
        {
            // Each lookup is by interface name among the globals the connection has seen, and
            // gives null where the compositor lacks one.
            const Global* seat = m_connection->find(wl_seat_interface.name);
            const Global* notifier = m_connection->find(ext_idle_notifier_v1_interface.name);
            const Global* kdeIdle = m_connection->find(org_kde_kwin_idle_interface.name);
            if (!seat) {
                why = "the compositor offers no seat";
                return false;
            }
            if (!notifier && !kdeIdle) {
                why = "the compositor offers neither ext_idle_notifier_v1 nor org_kde_kwin_idle";
                return false;
            }
            wl_registry* registry = wl_display_get_registry(m_connection->display());
            // Version 1 is enough: the seat is only handed to the notifier and is never listened
            // to.
            m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, seat->name, &wl_seat_interface, 1));
            // Where the compositor offers both, the ext protocol wins; m_name records which one is
            // in use for name().
            if (notifier) {
                m_name = ext_idle_notifier_v1_interface.name;
                m_notifier = static_cast<ext_idle_notifier_v1*>(
                    wl_registry_bind(registry, notifier->name, &ext_idle_notifier_v1_interface, 1));
            } else {
                m_name = org_kde_kwin_idle_interface.name;
                m_kdeIdle = static_cast<org_kde_kwin_idle*>(
                    wl_registry_bind(registry, kdeIdle->name, &org_kde_kwin_idle_interface, 1));
            }
            // The registry serves only for binding; destroying its proxy leaves the objects bound
            // through it in place.
            wl_registry_destroy(registry);
            return true;
        }

        bool start(std::chrono::milliseconds idleTime) override
        {
            // Both protocols take the time as a 32-bit count of milliseconds, so a negative time
            // becomes 0 and anything past UINT32_MAX (about 49.7 days) is capped there.
            const uint32_t milliseconds = uint32_t(std::clamp<int64_t>(idleTime.count(), 0, UINT32_MAX));
            if (m_notifier) {
                m_notification = ext_idle_notifier_v1_get_idle_notification(m_notifier, milliseconds, m_seat);
                ext_idle_notification_v1_add_listener(m_notification, &NotificationListener, this);
            } else {
                m_timeout = org_kde_kwin_idle_get_idle_timeout(m_kdeIdle, m_seat, milliseconds);
                org_kde_kwin_idle_timeout_add_listener(m_timeout, &TimeoutListener, this);
            }
            // The roundtrip, bounded by AnswerTime, has the compositor take the request before
            // start() reports success; the listeners may already fire during it.
            return m_connection->roundtrip(AnswerTime);
        }

        std::string name() const override { return m_name; }
        int descriptor() const override { return wl_display_get_fd(m_connection->display()); }

        // Events already read into the queue are handled and our requests sent before the loop
        // waits on the descriptor; otherwise queued events would sit unhandled and unsent requests
        // would never reach the compositor.
        bool prepare() override
        {
            wl_display* display = m_connection->display();
            return wl_display_dispatch_pending(display) >= 0 && wl_display_flush(display) >= 0;
        }

        // The loop saw the descriptor readable, so this reads without waiting.
        bool dispatch() override { return wl_display_dispatch(m_connection->display()) >= 0; }

    private:
        // Both protocols' listeners end here, with this object as their user data, so "idle" and
        // "resumed" reach IdleEvents alike whichever protocol is in use.
        static void onIdle(void* data) { static_cast<IdleNotification*>(data)->m_events.idleBegan(false); }
        static void onResumed(void* data) { static_cast<IdleNotification*>(data)->m_events.activeAgain(); }

        static constexpr ext_idle_notification_v1_listener NotificationListener = {
            .idled = [](void* data, ext_idle_notification_v1*) { onIdle(data); },
            .resumed = [](void* data, ext_idle_notification_v1*) { onResumed(data); },
        };
        static constexpr org_kde_kwin_idle_timeout_listener TimeoutListener = {
            .idle = [](void* data, org_kde_kwin_idle_timeout*) { onIdle(data); },
            .resumed = [](void* data, org_kde_kwin_idle_timeout*) { onResumed(data); },
        };

        std::unique_ptr<WaylandConnection> m_connection;
        IdleEvents& m_events;
        std::string m_name;
        wl_seat* m_seat = nullptr;
        ext_idle_notifier_v1* m_notifier = nullptr;
        ext_idle_notification_v1* m_notification = nullptr;
        org_kde_kwin_idle* m_kdeIdle = nullptr;
        org_kde_kwin_idle_timeout* m_timeout = nullptr;
    };

} // namespace

// No notification is asked for here: until the caller calls start(), the compositor only knows the
// bound globals. When find() fails, `why` holds its reason and the connection is closed with the
// object.
std::unique_ptr<IdleSource> CreateIdleNotification(const char* display, IdleEvents& events, std::string& why)
{
    auto connection = WaylandConnection::open(display, AnswerTime);
    if (!connection) {
        why = "no Wayland compositor answers";
        return nullptr;
    }
    auto notification = std::make_unique<IdleNotification>(std::move(connection), events);
    if (!notification->find(why))
        return nullptr;
    return notification;
}

} // namespace platform::wayland
