/*
 * A single process-wide generator state drives all draws: SeedFromClock sets it from the time of
 * day, and each RandomBelow steps it once.
 */
#include "common/random.h"

#include <chrono>

uint32_t GeneratorSeed = 0;

int32_t RandomBelow(int32_t n)
{
    GeneratorSeed = GeneratorSeed * 134775813u + 1u;
    // The high 32 bits of state times n scale the state into 0 ... n - 1; a state of 0x80000000
    // with n = 10 gives 5.
    return int32_t((uint64_t(GeneratorSeed) * uint64_t(uint32_t(n))) >> 32);
}

UtcTimeOfDay CurrentUtcTimeOfDay()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    auto sinceMidnight = duration_cast<milliseconds>(now - floor<days>(now)).count();
    UtcTimeOfDay t;
    t.millisecond = int(sinceMidnight % 1000);
    t.second = int(sinceMidnight / 1000 % 60);
    t.minute = int(sinceMidnight / 60000 % 60);
    t.hour = int(sinceMidnight / 3600000);
    return t;
}

void SeedFromClock(const std::function<UtcTimeOfDay()>& clock)
{
    UtcTimeOfDay t = clock();
    // The largest seed, 86,399,999 at 23:59:59.999, fits in int arithmetic.
    GeneratorSeed = uint32_t(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond);
}
