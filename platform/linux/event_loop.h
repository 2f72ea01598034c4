#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// The one loop of a process that shows no widgets: it sleeps in one poll over
// the descriptors it watches (the display connection, the signal pipe) until
// one of them is readable or the nearest deadline (the caller's, a timer's)
// has passed, then runs their handlers. Nothing else wakes the process.
// Everything runs on the thread that uses the loop.
class EventLoop {
public:
    using Clock = std::chrono::steady_clock;
    using Handler = std::function<void()>;

    // The process's loop.
    static EventLoop& instance();

    // Runs onReadable whenever fd has something to read.
    int watch(int fd, Handler onReadable);
    // Runs check before every wait: for what a library has already read from
    // a descriptor into memory, where poll no longer sees it (Xlib's queue).
    int beforeEveryWait(Handler check);
    // Runs onTimeout every interval, from the loop.
    int startTimer(std::chrono::milliseconds interval, Handler onTimeout);
    // Ends a watch, a check or a timer by the id it was given; safe from any
    // handler, its own included.
    void remove(int id);

    // Runs what is ready now and returns without waiting.
    void dispatchPending();
    // Waits until something is ready or `deadline` has passed (without one,
    // as long as it takes), then runs what is ready.
    void waitAndDispatch(std::optional<Clock::time_point> deadline);
    // The next wait, or the one that a handler is running in, returns at
    // once. For handlers on the loop's own thread.
    void wakeUp() { m_wakeUp = true; }

    // While a toolkit's modal loop runs instead of this one (a message box),
    // it watches these descriptors and hands each readable one back here.
    std::vector<int> watchedDescriptors() const;
    void dispatchDescriptor(int fd);

private:
    enum class Kind : uint8_t { Watch, Check, Timer };
    struct Source {
        int id;
        Kind kind;
        bool removed;
        int fd;
        std::chrono::milliseconds interval;
        Clock::time_point due;
        Handler handler;
    };

    int add(Source source);
    void runChecks();
    void runDueTimers();
    void dropRemoved();
    std::optional<Clock::time_point> nearestDue(std::optional<Clock::time_point> deadline) const;
    void poll(std::optional<Clock::time_point> until);
    void dispatchReadable();

    std::vector<Source> m_sources;
    std::vector<int> m_readable; // descriptors found readable by the last poll
    std::vector<int> m_dispatching;
    int m_nextId = 1;
    int m_running = 0; // handlers running: removals wait until none does
    bool m_wakeUp = false;
};

} // namespace platform
