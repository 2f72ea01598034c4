#pragma once

// The system timer's period at one millisecond while the object lives, so that
// a wait with a timeout ends within a millisecond of it, not on the next step
// of the default period (about 16 ms). Frames are paced by such waits; the
// finer period costs power, so only a running saver holds it.

#include <windows.h>

#include <timeapi.h>

namespace win32 {

class FineTimerPeriod {
public:
    FineTimerPeriod()
        : m_held(::timeBeginPeriod(1) == TIMERR_NOERROR)
    {
    }
    ~FineTimerPeriod()
    {
        if (m_held)
            ::timeEndPeriod(1);
    }
    FineTimerPeriod(const FineTimerPeriod&) = delete;
    FineTimerPeriod& operator=(const FineTimerPeriod&) = delete;

private:
    bool m_held;
};

} // namespace win32
