#include "startup/idle/idle_launcher.h"

#include <algorithm>

IdleLauncherState::Step IdleLauncherState::idleBegan(bool inhibited)
{
    m_idle = true;
    if (inhibited || m_periodUsed || m_saverRunning)
        return Step::Nothing;
    m_periodUsed = true;
    return Step::StartSaver;
}

void IdleLauncherState::activeAgain()
{
    m_idle = false;
    m_periodUsed = false;
}

IdleLauncherState::Step IdleLauncherState::inhibitionEnded()
{
    if (!m_idle)
        return Step::Nothing;
    return idleBegan(false);
}

SampledIdleClock::SampledIdleClock(Milliseconds idleTime)
    : m_idleTime(std::max(idleTime, Milliseconds(1)))
{
}

SampledIdleClock::Sample SampledIdleClock::sample(Milliseconds now, Milliseconds idle)
{
    Sample result;
    const Milliseconds periodStart = now - idle;
    // The two clocks are read a round trip apart: a period counts as new only
    // when it began clearly later. Input after an idle time of at least a
    // second moves the start by more than that.
    const bool newPeriod = !m_periodStart || periodStart > *m_periodStart + std::min(m_idleTime / 2, Milliseconds(500));
    if (newPeriod) {
        m_periodStart = periodStart;
        if (m_idle) {
            m_idle = false;
            result.activeAgain = true;
        }
    }
    if (!m_idle && idle >= m_idleTime) {
        m_idle = true;
        result.idleBegan = true;
    }
    result.next = m_idle ? std::min(m_idleTime, ActiveCheck) : m_idleTime - idle;
    return result;
}
