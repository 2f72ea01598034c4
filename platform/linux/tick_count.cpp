/*
 * Milliseconds on the steady clock, cut to 32 bits, so the count wraps around.
 */
#include "platform/ui/tick_count.h"

#include <chrono>

namespace platform {

uint32_t TickCount()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace platform
