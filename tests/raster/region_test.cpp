/*
 * Checks Region, the per-row set of spans, against direct pixel rules. Circles are compared with
 * inCircle's exact centre test, rectangles with their cut bounds, and unite and subtract with a
 * plain bool grid updated alongside. expectWellFormed checks the span rules after each build. The
 * wide-product helpers are checked at products near 2^128.
 */
#include "platform/raster/region.h"
#include "platform/raster/wide_product.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using platform::Region;
using platform::Span;
using platform::WideProduct;

namespace {

const TRect Limit { 0, 0, 64, 48 };

// The circle of the square (L, T, L + S, T + S), straight from its definition.
bool inCircle(int64_t x, int64_t y, int64_t l, int64_t t, int64_t s)
{
    // A zero or negative size holds no pixel.
    if (s <= 0)
        return false;
    return platform::SquaresWithin(2 * x + 1 - 2 * l - s, 2 * y + 1 - 2 * t - s, s);
}

// Spans must be sorted, non-empty, apart from each other and inside the limit.
void expectWellFormed(const Region& r, const TRect& limit)
{
    // Only rows from top() to bottom() are scanned, and any row outside the limit's rows must have
    // no spans.
    for (int32_t y = r.top(); y < r.bottom(); ++y) {
        auto spans = r.rowSpans(y);
        ASSERT_TRUE(spans.empty() || (y >= limit.Top && y < limit.Bottom));
        for (size_t i = 0; i < spans.size(); ++i) {
            ASSERT_LT(spans[i].Left, spans[i].Right);
            ASSERT_GE(spans[i].Left, limit.Left);
            ASSERT_LE(spans[i].Right, limit.Right);
            if (i > 0) {
                // The strict test also rejects touching spans (one Right equal to the next Left),
                // so such spans must already be merged into one.
                ASSERT_LT(spans[i - 1].Right, spans[i].Left);
            }
        }
    }
}

struct CircleCase {
    const char* name;
    int64_t left, top, size;
};

class Circles : public testing::TestWithParam<CircleCase> { };

TEST_P(Circles, HoldExactlyThePixelsWhoseCentresLieInside)
{
    // The scan adds 2 pixels around the limit, so any span that leaks past it shows as a mismatch.
    auto [name, l, t, s] = GetParam();
    Region r;
    r.setEllipse(l, t, l + s, t + s, Limit);
    expectWellFormed(r, Limit);
    for (int32_t y = -2; y < Limit.Bottom + 2; ++y)
        for (int32_t x = -2; x < Limit.Right + 2; ++x)
            ASSERT_EQ(r.contains(x, y), inCircle(x, y, l, t, s) && x >= 0 && y >= 0 && x < 64 && y < 48)
                << x << "," << y;
}

// Sizes 0 to 3 are where rounding decides, 40 and 41 pair an even size with an odd one, and the
// last three reach the int32 extremes. largestSize ends at -1073741800 + 2147483647 = 1073741847,
// which still fits in int32.
INSTANTIATE_TEST_SUITE_P(All, Circles,
    testing::Values(CircleCase { "size0", 10, 10, 0 }, CircleCase { "size1", 10, 10, 1 },
        CircleCase { "size2", 10, 10, 2 }, CircleCase { "size3", 10, 10, 3 }, CircleCase { "size40", 5, 4, 40 },
        CircleCase { "size41", 5, 4, 41 }, CircleCase { "negativeSize", 30, 30, -20 },
        CircleCase { "overTheTopLeft", -15, -22, 40 }, CircleCase { "overTheBottomRight", 44, 30, 41 },
        CircleCase { "largerThanTheLimit", -100, -120, 300 }, CircleCase { "size100000", -50000, -50010, 100000 },
        CircleCase { "largestSize", -1073741800, -1073741800, 2147483647 },
        CircleCase { "farOutside", 2147483000, -2147483648, 100 },
        CircleCase { "edgeThroughTheLimit", -2147483648, 0, 2147483647 }),
    [](const testing::TestParamInfo<CircleCase>& info) { return info.param.name; });

// The circle of a square is symmetric about the square's middle lines and
// never leaves the square.
TEST(CircleGeometry, IsSymmetricAndInsideItsSquare)
{
    const TRect big { 0, 0, 400, 400 };
    // Every size from 1 to 200 is tried at the offset (7, 3) for the bounding rectangle and the
    // three symmetries.
    for (int32_t s = 1; s <= 200; ++s) {
        const int64_t l = 7, t = 3;
        Region r;
        r.setEllipse(l, t, l + s, t + s, big);
        ASSERT_TRUE(r.boundingRect().Left >= l && r.boundingRect().Right <= l + s) << s;
        ASSERT_TRUE(r.boundingRect().Top >= t && r.boundingRect().Bottom <= t + s) << s;
        for (int32_t y = int32_t(t); y < t + s; ++y) {
            for (int32_t x = int32_t(l); x < l + s; ++x) {
                // This mirrors about the vertical middle line: with l = 7 and s = 4, column 7
                // pairs with 10 and 8 with 9.
                int32_t mx = int32_t(2 * l + s - 1 - x);
                int32_t my = int32_t(2 * t + s - 1 - y);
                bool in = r.contains(x, y);
                ASSERT_EQ(in, r.contains(mx, y)) << s;
                ASSERT_EQ(in, r.contains(x, my)) << s;
                // Swapping the offsets from the square's corner checks symmetry about its
                // diagonal.
                ASSERT_EQ(in, r.contains(y - int32_t(t) + int32_t(l), x - int32_t(l) + int32_t(t))) << s;
            }
        }
    }
}

// An inverted rectangle (10 to 5) and a zero-height one give empty regions instead of being
// swapped. Bounds 2 past int32 are cut to Limit without wrapping.
TEST(Rectangles, AreCutToTheLimitAndNeverTurned)
{
    struct Case {
        int64_t l, t, r, b;
        TRect want;
    } cases[] = {
        { 3, 4, 10, 9, { 3, 4, 10, 9 } },
        { -100000, -5, 100000, 2, { 0, 0, 64, 2 } },
        { 10, 10, 5, 20, {} },
        { 10, 10, 20, 10, {} },
        { INT32_MIN - int64_t(2), INT32_MIN - int64_t(2), INT32_MAX + int64_t(2), INT32_MAX + int64_t(2), Limit },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
        Region r;
        r.setRectangle(c.l, c.t, c.r, c.b, Limit);
        EXPECT_EQ(r.boundingRect(), c.want);
        EXPECT_EQ(r.isEmpty(), c.want.isEmpty());
    }
}

// Unions and differences of random rectangles and circles, against a plain
// set of pixels built alongside.
TEST(RegionAlgebra, MatchesSetsOfPixels)
{
    // The fixed seed makes each failing round repeat the same way.
    std::mt19937 random(12345);
    auto coordinate = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 300; ++round) {
        Region acc;
        std::vector<bool> want(64 * 48, false);
        for (int op = 0; op < 6; ++op) {
            Region shape;
            // A size from -3 up makes some shapes empty. A rectangle is s + 4 wide and s / 2 tall,
            // so a small s gives zero or negative height.
            int64_t l = coordinate(-20, 70), t = coordinate(-20, 55), s = coordinate(-3, 50);
            bool circle = coordinate(0, 1) == 1;
            if (circle)
                shape.setEllipse(l, t, l + s, t + s, Limit);
            else
                shape.setRectangle(l, t, l + s + 4, t + s / 2, Limit);
            // The first operation always unites; later ones unite on two of the three draws and
            // subtract on the third.
            bool unite = op == 0 || coordinate(0, 2) > 0;
            if (unite)
                acc.unite(shape);
            else
                acc.subtract(shape);
            for (int32_t y = 0; y < 48; ++y) {
                for (int32_t x = 0; x < 64; ++x) {
                    // The grid changes only for pixels inside the shape: true when uniting, false
                    // when subtracting. Pixels outside Limit are never visited, as Region cuts
                    // there too.
                    bool in = circle ? inCircle(x, y, l, t, s) : (x >= l && x < l + s + 4 && y >= t && y < t + s / 2);
                    if (in)
                        want[size_t(y * 64 + x)] = unite;
                }
            }
            expectWellFormed(acc, Limit);
            for (int32_t y = 0; y < 48; ++y)
                for (int32_t x = 0; x < 64; ++x)
                    ASSERT_EQ(acc.contains(x, y), bool(want[size_t(y * 64 + x)]))
                        << "round " << round << " op " << op << " at " << x << "," << y;
        }
    }
}

TEST(RegionAlgebra, CombiningWithItself)
{
    Region r;
    r.setEllipse(0, 0, 30, 30, Limit);
    Region copy = r.clone();
    // Passing a region to its own unite or subtract must work: the union leaves it unchanged and
    // the difference empties it.
    r.unite(r);
    EXPECT_EQ(r.boundingRect(), copy.boundingRect());
    r.subtract(r);
    EXPECT_TRUE(r.isEmpty());
}

} // namespace

namespace {

// The halves of products near 2^128, where a carry lost between them shows.
TEST(WideProducts, AreExact)
{
    // The cases include 2^32 squared, which carries exactly into the high half, and Max * Max =
    // 2^128 - 2^65 + 1, giving high Max - 1 and low 1.
    constexpr uint64_t Max = UINT64_MAX;
    struct Case {
        uint64_t a, b;
        WideProduct want;
    } cases[] = {
        { 0, Max, { 0, 0 } },
        { 3, 5, { 0, 15 } },
        { uint64_t(1) << 32, uint64_t(1) << 32, { 1, 0 } },
        { Max, 2, { 1, Max - 1 } },
        { Max, Max, { Max - 1, 1 } },
        { 0xFFFFFFFF, 0xFFFFFFFF, { 0, 0xFFFFFFFE00000001 } },
        { 0x123456789ABCDEF0, 0x0FEDCBA987654321, { 0x0121FA00AD77D742, 0x2236D88FE5618CF0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " * " << c.b);
        WideProduct got = platform::MultiplyWide(c.a, c.b);
        EXPECT_EQ(got.high, c.want.high);
        EXPECT_EQ(got.low, c.want.low);
    }
    // AddWide carries out of the low half into the high one; the ordering compares the high halves
    // first.
    EXPECT_EQ(platform::AddWide({ 0, Max }, { 0, 1 }), (WideProduct { 1, 0 }));
    EXPECT_LT((WideProduct { 0, Max }), (WideProduct { 1, 0 }));
}

} // namespace
