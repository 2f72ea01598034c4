#include "platform/ui/tick_count.h"

#include <windows.h>

namespace platform {

// Milliseconds from the performance counter: GetTickCount advances only in
// steps of the system timer's default period (about 16 ms), which would make
// every frame last a whole number of steps.
uint32_t TickCount()
{
    static const int64_t frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return int64_t(f.QuadPart);
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    // Whole seconds and the rest apart, so that the product cannot overflow.
    const int64_t seconds = now.QuadPart / frequency;
    const int64_t rest = now.QuadPart % frequency;
    return uint32_t(seconds * 1000 + rest * 1000 / frequency);
}

} // namespace platform
