/*
 * Turns a GLib main context into one epoll descriptor that another loop can poll. The constructor
 * holds the context for this thread and adds a monotonic timerfd to the epoll set. prepare()
 * dispatches what is ready and runs GLib's prepare, query and check cycle without GLib's own wait.
 * It then passes the context's descriptors and timeout to watch(). watch() rebuilds the epoll set
 * from those descriptors and arms the timer, so the descriptor turns readable on I/O or when the
 * next GLib timeout is due.
 */
#include "platform/gio/main_context_descriptor.h"

#include <algorithm>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform::gio {

MainContextDescriptor::MainContextDescriptor(GMainContext* context)
    : m_context(g_main_context_ref(context))
    , m_epoll(epoll_create1(EPOLL_CLOEXEC))
    , m_timer(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK))
{
    g_main_context_acquire(m_context);
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.fd = m_timer;
    // If epoll or the timer cannot be created, or the timer cannot be registered, m_epoll becomes
    // -1: descriptor() then reports none and watch() does nothing, while an open timer is still
    // closed by the destructor.
    if (m_epoll < 0 || m_timer < 0 || epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_timer, &event) != 0) {
        if (m_epoll >= 0)
            close(m_epoll);
        m_epoll = -1;
    }
}

MainContextDescriptor::~MainContextDescriptor()
{
    if (m_epoll >= 0)
        close(m_epoll);
    if (m_timer >= 0)
        close(m_timer);
    g_main_context_release(m_context);
    g_main_context_unref(m_context);
}

void MainContextDescriptor::dispatch()
{
    // With may_block FALSE each iteration returns at once; the loop ends at the first one that
    // dispatched nothing.
    while (g_main_context_iteration(m_context, FALSE)) { }
}

void MainContextDescriptor::prepare()
{
    dispatch();
    // One cycle of GLib's own without its wait: the poll records come back
    // without events, so the check wakes nothing and acknowledges no wake-up
    // that is still to be read from the context's descriptor.
    std::vector<GPollFD> descriptors(4);
    for (;;) {
        gint priority = 0;
        g_main_context_prepare(m_context, &priority);
        gint timeout = -1;
        int count;
        // query returns how many records the context needs; when that exceeds the buffer it grows
        // and asks again, e.g. 4 slots and 6 descriptors gives count 6, a resize to 6, and a
        // second query that fits.
        while (
            (count = g_main_context_query(m_context, priority, &timeout, descriptors.data(), int(descriptors.size())))
            > int(descriptors.size()))
            descriptors.resize(size_t(count));
        // Also shrinks, so that check and watch see only the records query filled.
        descriptors.resize(size_t(count));
        for (GPollFD& record : descriptors)
            record.revents = 0;
        if (g_main_context_check(m_context, priority, descriptors.data(), count)) {
            g_main_context_dispatch(m_context);
            // Sources ready without any wait are dispatched and the cycle restarts, so the
            // descriptor is armed only once nothing is ready.
            continue;
        }
        watch(descriptors, timeout);
        return;
    }
}

void MainContextDescriptor::watch(const std::vector<GPollFD>& descriptors, int timeoutMs)
{
    if (m_epoll < 0)
        return;
    // The set can change from one wait to the next, so every earlier registration is dropped
    // first.
    for (int fd : m_watched)
        epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
    m_watched.clear();
    for (const GPollFD& record : descriptors) {
        uint32_t events = 0;
        // GLib may list one fd in several records; their events are merged, e.g. G_IO_IN and
        // G_IO_OUT on one fd give EPOLLIN|EPOLLOUT, because a second EPOLL_CTL_ADD for the same fd
        // would fail.
        for (const GPollFD& same : descriptors)
            if (same.fd == record.fd)
                events |= ((same.events & G_IO_IN) ? EPOLLIN : 0u) | ((same.events & G_IO_OUT) ? EPOLLOUT : 0u)
                    | ((same.events & G_IO_PRI) ? EPOLLPRI : 0u);
        if (std::find(m_watched.begin(), m_watched.end(), record.fd) != m_watched.end())
            continue;
        epoll_event event {};
        event.events = events;
        event.data.fd = record.fd;
        if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, record.fd, &event) == 0)
            m_watched.push_back(record.fd);
    }
    // A timeout of 0 is one due now: the shortest the timer takes.
    itimerspec due {};
    if (timeoutMs >= 0) {
        due.it_value.tv_sec = timeoutMs / 1000;
        // A negative timeout leaves it_value zero, which disarms the timer; 1500 ms gives 1 s and
        // 500000000 ns.
        due.it_value.tv_nsec = long(timeoutMs % 1000) * 1'000'000 + (timeoutMs == 0 ? 1 : 0);
    }
    timerfd_settime(m_timer, 0, &due, nullptr);
}

} // namespace platform::gio
