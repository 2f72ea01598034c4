#pragma once

// The floor clients' clock: a wake-up every 20 ms on absolute deadlines, so
// that a late one does not shift the rest, until SIGTERM or SIGINT.

#include <cerrno>
#include <csignal>
#include <ctime>

namespace floor_pacing {

inline constexpr long PeriodNs = 20'000'000;

inline volatile std::sig_atomic_t stopRequested = 0;

inline void requestStop(int) { stopRequested = 1; }

inline void installStopHandlers()
{
    struct sigaction action { };
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the signal must cut the sleep short.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

inline void advance(timespec& deadline)
{
    deadline.tv_nsec += PeriodNs;
    if (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_nsec -= 1'000'000'000;
        ++deadline.tv_sec;
    }
}

// Sleeps to the absolute deadline; false once a stop was asked for.
inline bool sleepUntil(const timespec& deadline)
{
    while (!stopRequested) {
        const int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        if (result == 0)
            return !stopRequested;
        if (result != EINTR)
            return false;
    }
    return false;
}

} // namespace floor_pacing
