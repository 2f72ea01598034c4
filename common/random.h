#pragma once

#include <cstdint>
#include <functional>

// The process-wide state of the pseudo-random generator. It is 0 when the
// program starts, so the first draws are the same on every run.
extern uint32_t GeneratorSeed;

// Advances the generator and returns a number 0 ... n - 1. n must be positive.
int32_t RandomBelow(int32_t n);

struct UtcTimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

UtcTimeOfDay CurrentUtcTimeOfDay();

// Seeds the generator with the milliseconds since midnight UTC. The clock is a
// parameter so that tests can pin the time.
void SeedFromClock(const std::function<UtcTimeOfDay()>& clock = CurrentUtcTimeOfDay);
