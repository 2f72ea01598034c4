#pragma once

// The exact product of two 64-bit numbers, as two 64-bit halves, for the few
// comparisons of the raster that need more than 64 bits. Written without a
// 128-bit integer type, which the compilers of 32-bit targets do not have.

#include <compare>
#include <cstdint>

namespace platform {

struct WideProduct {
    uint64_t high = 0;
    uint64_t low = 0;

    friend constexpr auto operator<=>(const WideProduct&, const WideProduct&) = default;
};

constexpr WideProduct MultiplyWide(uint64_t a, uint64_t b)
{
    // Four products of 32-bit halves, none of which overflows 64 bits.
    const uint64_t aLow = uint32_t(a), aHigh = a >> 32;
    const uint64_t bLow = uint32_t(b), bHigh = b >> 32;
    const uint64_t lowLow = aLow * bLow;
    const uint64_t highLow = aHigh * bLow;
    const uint64_t lowHigh = aLow * bHigh;
    const uint64_t middle = (lowLow >> 32) + uint32_t(highLow) + uint32_t(lowHigh);
    return { aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | uint32_t(lowLow) };
}

constexpr WideProduct AddWide(WideProduct a, WideProduct b)
{
    const uint64_t low = a.low + b.low;
    return { a.high + b.high + (low < a.low ? 1 : 0), low };
}

// Whether dx^2 + dy^2 <= r^2, exactly, for any 64-bit dx, dy and r.
constexpr bool SquaresWithin(int64_t dx, int64_t dy, int64_t r)
{
    auto magnitude = [](int64_t v) { return v < 0 ? 0 - uint64_t(v) : uint64_t(v); };
    const WideProduct sum
        = AddWide(MultiplyWide(magnitude(dx), magnitude(dx)), MultiplyWide(magnitude(dy), magnitude(dy)));
    return sum <= MultiplyWide(magnitude(r), magnitude(r));
}

} // namespace platform
