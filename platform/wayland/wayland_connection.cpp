/*
 * Keeps one connection to a Wayland compositor and the globals its registry offers. open()
 * connects, attaches the registry listener and waits for a round trip, so that the globals
 * announced at connect time are in m_globals when it returns. Every wait goes through
 * dispatchUntil, which alternates dispatchPending with readEvents until its predicate holds or the
 * deadline passes; roundtrip is dispatchUntil waiting on a sync callback. The registry callbacks
 * keep m_globals current and pass each change on to m_watches. Proxies given to releaseAfterEvents
 * are released only after the events already read have been dispatched.
 */
#include "platform/wayland/wayland_connection.h"

#include "platform/wayland/wayland_table.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <utility>

namespace platform::wayland {

namespace {

    using Clock = std::chrono::steady_clock;

    // Waits for the display's socket to be readable until `deadline`, with the
    // read prepared as libwayland asks, and reads what came. False on a
    // timeout or a broken connection.
    bool readEvents(WaylandConnection& connection, Clock::time_point deadline)
    {
        wl_display* display = connection.display();
        // libwayland refuses to prepare a read while events are still queued, so the queue is
        // dispatched until the prepare succeeds.
        while (wl_display_prepare_read(display) != 0) {
            if (!connection.dispatchPending())
                return false;
        }
        // Requests must reach the compositor before its answer can come. EAGAIN only means the
        // socket could not take everything, and the rest goes out with a later flush, so only
        // other errors end the wait.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        // This is the time left until the deadline. A deadline already past gives a poll of 0 ms,
        // which checks once without blocking; for example, with 19950 ms of a 20000 ms timeout
        // spent, poll waits at most 50 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched { wl_display_get_fd(display), POLLIN, 0 };
        const int ready = poll(&watched, 1, int(std::max<int64_t>(left.count(), 0)));
        // This covers both a timeout (0) and a poll error (-1). A prepared read must be either
        // read or cancelled before another prepare can follow.
        if (ready <= 0) {
            wl_display_cancel_read(display);
            return false;
        }
        // The read only fills the queue; the caller's next dispatchPending handles the events.
        return wl_display_read_events(display) == 0;
    }

} // namespace

std::unique_ptr<WaylandConnection> WaylandConnection::open(const char* display, std::chrono::milliseconds timeout)
{
    // A single table serves every connection, because each call receives the connection pointer
    // given to add_listener.
    static constexpr wl_registry_listener listener = FilledTable<wl_registry_listener>([](auto& on) {
        on.global = &WaylandConnection::onGlobal;
        on.global_remove = &WaylandConnection::onGlobalRemove;
    });
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection);
    connection->m_display.reset(wl_display_connect(display));
    if (!connection->m_display)
        return nullptr;
    connection->m_registry.reset(wl_display_get_registry(connection->m_display.get()));
    wl_registry_add_listener(connection->m_registry.get(), &listener, connection.get());
    // The compositor answers the sync after the globals it sends for the new registry, so success
    // means m_globals holds them all. On failure, the unique_ptr runs the destructor.
    if (!connection->roundtrip(timeout))
        return nullptr;
    return connection;
}

WaylandConnection::~WaylandConnection()
{
    // What waited for events goes before the display, whose end frees the
    // events still unread; the registry goes before the display too.
    for (const auto& release : std::exchange(m_afterEvents, {}))
        release();
    m_registry.reset();
}

bool WaylandConnection::dispatchPending()
{
    const bool dispatched = wl_display_dispatch_pending(m_display.get()) >= 0;
    // No event read is left to name them now (a failed connection handles
    // none, and its end frees them without looking at what they name).
    for (const auto& release : std::exchange(m_afterEvents, {}))
        release();
    return dispatched;
}

const Global* WaylandConnection::find(std::string_view interface) const
{
    // This is a linear search in announce order, so among several globals of one interface (two
    // outputs, say) the first announced wins.
    const auto found = std::find_if(
        m_globals.begin(), m_globals.end(), [&](const Global& global) { return global.interface == interface; });
    return found == m_globals.end() ? nullptr : &*found;
}

void* WaylandConnection::bindProxy(const Global& global, const wl_interface* interface, uint32_t highest) const
{
    // Binding above the version the compositor offers is a protocol error. For example, a global
    // at version 4 with `highest` 3 is bound at 3.
    return wl_registry_bind(m_registry.get(), global.name, interface, std::min(global.version, highest));
}

bool WaylandConnection::dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // One deadline covers the whole wait, so however many reads it takes, the total stays within
    // `timeout`.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Dispatching comes before the check, so events already queued by an earlier read can
        // satisfy `done` without touching the socket.
        if (!dispatchPending())
            return false;
        if (done())
            return true;
        if (!readEvents(*this, deadline))
            return false;
    }
}

bool WaylandConnection::roundtrip(std::chrono::milliseconds timeout)
{
    static constexpr wl_callback_listener listener = FilledTable<wl_callback_listener>(
        [](auto& on) { on.done = [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }; });
    bool answered = false;
    // The callback is destroyed on return, answered or not, so its listener never writes to
    // `answered` after this frame ends.
    Owned<wl_callback> sync(wl_display_sync(m_display.get()));
    wl_callback_add_listener(sync.get(), &listener, &answered);
    return dispatchUntil([&] { return answered; }, timeout);
}

WaylandConnection::WatchHandle WaylandConnection::watchGlobals(GlobalWatch watch)
{
    // A std::list keeps the iterator stored in the handle valid while other watches are added or
    // erased.
    m_watches.push_back(std::move(watch));
    return WatchHandle(m_watches, std::prev(m_watches.end()));
}

void WaylandConnection::onGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version)
{
    auto* connection = static_cast<WaylandConnection*>(data);
    const Global global { name, interface, version };
    connection->m_globals.push_back(global);
    // A watch may end the watch list's walk by going; copy the callbacks first.
    std::vector<std::function<void(const Global&)>> added;
    for (const GlobalWatch& watch : connection->m_watches)
        added.push_back(watch.added);
    for (const auto& tell : added)
        if (tell)
            tell(global);
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, uint32_t name)
{
    auto* connection = static_cast<WaylandConnection*>(data);
    // The global is gone from m_globals before any watch hears of it, so a watch that calls find()
    // no longer sees it.
    std::erase_if(connection->m_globals, [name](const Global& global) { return global.name == name; });
    // The callbacks are copied for the same reason as in onGlobal.
    std::vector<std::function<void(uint32_t)>> removed;
    for (const GlobalWatch& watch : connection->m_watches)
        removed.push_back(watch.removed);
    for (const auto& tell : removed)
        if (tell)
            tell(name);
}

} // namespace platform::wayland
