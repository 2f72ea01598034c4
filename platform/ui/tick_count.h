#pragma once

#include <cstdint>

namespace platform {

// Milliseconds on the monotonic clock as an unsigned 32-bit count that wraps
// about every 49.7 days.
uint32_t TickCount();

} // namespace platform
