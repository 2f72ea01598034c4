/*
 * Checks the process-wide generator: its first draws from a zero seed, that every draw stays in
 * [0, n), and how SeedFromClock turns a supplied time of day into the seed. Each test zeroes the
 * seed in SetUp and restores the saved one in TearDown, so results do not depend on test order.
 */
#include "common/random.h"

#include <gtest/gtest.h>

namespace {

// The generator's state is process-wide; every test starts from the state the
// program starts with and leaves it as it found it.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = GeneratorSeed;
        GeneratorSeed = 0;
    }
    void TearDown() override { GeneratorSeed = m_saved; }

private:
    uint32_t m_saved = 0;
};

TEST_F(RandomTest, FirstDrawsFromTheStartState)
{
    EXPECT_EQ(RandomBelow(668), 0);
    EXPECT_EQ(RandomBelow(924), 28);
    EXPECT_EQ(RandomBelow(668), 575);
    EXPECT_EQ(RandomBelow(924), 187);
}

TEST_F(RandomTest, DrawsStayBelowTheirBound)
{
    // A bound of 1 allows only 0, and 2147483647 is the largest int32_t.
    for (int32_t n : { 1, 2, 3, 7, 1000, 2147483647 }) {
        for (int i = 0; i < 1000; ++i) {
            int32_t value = RandomBelow(n);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
        }
    }
}

struct ClockCase {
    const char* name;
    UtcTimeOfDay time;
    uint32_t seed;
    int32_t firstBelowFive;
};

TEST_F(RandomTest, SeedFromClockCountsMillisecondsSinceMidnight)
{
    // The seed is milliseconds since midnight: "one of each" is 3600000 + 60000 + 1000 + 1 =
    // 3661001. A firstBelowFive of -1 skips the draw check.
    const ClockCase cases[] = {
        { "midnight", { 0, 0, 0, 0 }, 0, 0 },
        { "noon", { 12, 0, 0, 0 }, 43200000, 1 },
        { "last millisecond", { 23, 59, 59, 999 }, 86399999, -1 },
        { "one of each", { 1, 1, 1, 1 }, 3661001, -1 },
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        SeedFromClock([&] { return c.time; });
        EXPECT_EQ(GeneratorSeed, c.seed);
        if (c.firstBelowFive >= 0) {
            EXPECT_EQ(RandomBelow(5), c.firstBelowFive);
        }
    }
}

} // namespace
