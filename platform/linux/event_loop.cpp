#include "platform/linux/event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace platform {

namespace {

    // A handler may add sources, which may move the list: it is called on a
    // copy of its entry's function, and removals wait until none runs.
    template <typename Call> void runGuardedCall(int& running, Call&& call)
    {
        ++running;
        try {
            call();
        } catch (...) {
            --running;
            throw;
        }
        --running;
    }

} // namespace

EventLoop& EventLoop::instance()
{
    static EventLoop loop;
    return loop;
}

int EventLoop::add(Source source)
{
    source.id = m_nextId++;
    m_sources.push_back(std::move(source));
    return m_sources.back().id;
}

int EventLoop::watch(int fd, Handler onReadable)
{
    return add({ 0, Kind::Watch, false, fd, {}, {}, std::move(onReadable) });
}

int EventLoop::beforeEveryWait(Handler check) { return add({ 0, Kind::Check, false, -1, {}, {}, std::move(check) }); }

int EventLoop::startTimer(std::chrono::milliseconds interval, Handler onTimeout)
{
    interval = std::max(interval, std::chrono::milliseconds(1));
    return add({ 0, Kind::Timer, false, -1, interval, Clock::now() + interval, std::move(onTimeout) });
}

void EventLoop::remove(int id)
{
    for (Source& source : m_sources)
        if (source.id == id)
            source.removed = true;
    if (m_running == 0)
        dropRemoved();
}

void EventLoop::dropRemoved()
{
    std::erase_if(m_sources, [](const Source& source) { return source.removed; });
}

std::vector<int> EventLoop::watchedDescriptors() const
{
    std::vector<int> fds;
    for (const Source& source : m_sources)
        if (source.kind == Kind::Watch && !source.removed)
            fds.push_back(source.fd);
    return fds;
}

void EventLoop::dispatchDescriptor(int fd)
{
    // By place: sources removed while handlers run stay in the list until
    // the last handler returns, and new ones only go to its end.
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].kind != Kind::Watch || m_sources[i].removed || m_sources[i].fd != fd)
            continue;
        Handler handler = m_sources[i].handler;
        runGuardedCall(m_running, handler);
    }
    if (m_running == 0)
        dropRemoved();
}

void EventLoop::runChecks()
{
    for (size_t i = 0; i < m_sources.size(); ++i) {
        if (m_sources[i].kind != Kind::Check || m_sources[i].removed)
            continue;
        Handler handler = m_sources[i].handler;
        runGuardedCall(m_running, handler);
    }
}

void EventLoop::runDueTimers()
{
    const Clock::time_point now = Clock::now();
    for (size_t i = 0; i < m_sources.size(); ++i) {
        Source& timer = m_sources[i];
        if (timer.kind != Kind::Timer || timer.removed || timer.due > now)
            continue;
        // The next tick counts from now: a late one does not bring a burst.
        timer.due = now + timer.interval;
        Handler handler = timer.handler;
        runGuardedCall(m_running, handler);
    }
}

std::optional<EventLoop::Clock::time_point> EventLoop::nearestDue(std::optional<Clock::time_point> deadline) const
{
    std::optional<Clock::time_point> nearest = deadline;
    for (const Source& source : m_sources)
        if (source.kind == Kind::Timer && !source.removed && (!nearest || source.due < *nearest))
            nearest = source.due;
    return nearest;
}

void EventLoop::poll(std::optional<Clock::time_point> until)
{
    // Reused from wait to wait: once grown, a wait allocates nothing.
    thread_local std::vector<pollfd> fds;
    fds.clear();
    for (const Source& source : m_sources)
        if (source.kind == Kind::Watch && !source.removed)
            fds.push_back({ source.fd, POLLIN, 0 });

    timespec timeout {};
    timespec* limit = nullptr;
    if (until) {
        const auto left = std::max(*until - Clock::now(), Clock::duration::zero());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timeout.tv_sec = time_t(ns / 1000000000);
        timeout.tv_nsec = long(ns % 1000000000);
        limit = &timeout;
    }
    m_readable.clear();
    const int ready = ::ppoll(fds.data(), fds.size(), limit, nullptr);
    if (ready <= 0)
        return; // the deadline, or a signal (its pipe is watched)
    for (const pollfd& fd : fds)
        if (fd.revents != 0)
            m_readable.push_back(fd.fd);
}

void EventLoop::dispatchPending()
{
    runChecks();
    poll(Clock::now());
    dispatchReadable();
    runDueTimers();
    m_wakeUp = false;
}

void EventLoop::dispatchReadable()
{
    // Swapped out first: a handler may wait again (a modal box's own loop).
    std::swap(m_readable, m_dispatching);
    for (int fd : m_dispatching)
        dispatchDescriptor(fd);
    m_dispatching.clear();
}

void EventLoop::waitAndDispatch(std::optional<Clock::time_point> deadline)
{
    runChecks();
    const bool woken = m_wakeUp;
    m_wakeUp = false;
    poll(woken ? std::optional(Clock::now()) : nearestDue(deadline));
    dispatchReadable();
    runDueTimers();
    if (m_running == 0)
        dropRemoved();
}

} // namespace platform
