#pragma once

// When the idle launcher starts the saver: once per idle period, not while an
// idle inhibitor is held, never a second one beside its own. The idle sources
// translate their events into these calls; the platform starts and ends the
// saver process. Plain C++.

#include <chrono>
#include <cstdint>
#include <optional>

class IdleLauncherState {
public:
    // Each call says whether the saver is to be started now.
    enum class Step { Nothing, StartSaver };

    // The user has been idle for the idle time; `inhibited` when an idle
    // inhibitor is held (where the source itself does not hold off for one).
    Step idleBegan(bool inhibited);
    // Input again: the idle period is over, the next one may start a saver.
    void activeAgain();
    // The last inhibitor went; an idle period that it held off starts its
    // saver now.
    Step inhibitionEnded();
    // The platform started the saver, or it has ended (in any way). An ended
    // saver is not started again until the next idle period: one that ended
    // without input (a crash, a kill) would otherwise come back at once.
    void saverStarted() { m_saverRunning = true; }
    void saverEnded() { m_saverRunning = false; }

    bool saverRunning() const { return m_saverRunning; }

private:
    bool m_idle = false;
    bool m_periodUsed = false;
    bool m_saverRunning = false;
};

// The X server gives its idle time only when asked (MIT-SCREEN-SAVER's
// query), so the X11 source samples it: at the moment the idle time will be
// reached, and while idle now and then to see input come back. A sample
// gives the events for IdleLauncherState and when to sample next.
class SampledIdleClock {
public:
    using Milliseconds = std::chrono::milliseconds;

    explicit SampledIdleClock(Milliseconds idleTime);

    struct Sample {
        bool idleBegan = false;
        bool activeAgain = false;
        Milliseconds next { 0 };
    };
    // `now` on a steady clock; `idle` the server's time since the last input.
    Sample sample(Milliseconds now, Milliseconds idle);

    // While idle, input is looked for this often at most.
    static constexpr Milliseconds ActiveCheck { 2000 };

private:
    Milliseconds m_idleTime;
    bool m_idle = false;
    // When the idle period of the last sample began, on the steady clock.
    std::optional<Milliseconds> m_periodStart;
};
