#include "platform/raster/region.h"

#include "platform/raster/wide_product.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

    constexpr int64_t MaxShapeSide = int64_t(1) << 32;

    int64_t floorDiv2(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

    int64_t ceilDiv2(int64_t v) { return -floorDiv2(-v); }

    // The largest r with r * r <= n, below 2^32 for any 64-bit n. The
    // estimate in double is off by a few at most and is put right exactly.
    uint64_t squareRootFloor(uint64_t n)
    {
        constexpr uint64_t Largest = UINT32_MAX;
        uint64_t r = std::min<uint64_t>(uint64_t(std::sqrt(static_cast<double>(n))), Largest);
        while (r > 0 && r * r > n)
            --r;
        while (r < Largest && (r + 1) * (r + 1) <= n)
            ++r;
        return r;
    }

    // The largest k <= w with (k * h)^2 <= w^2 * rest, where rest <= h^2 and
    // w, h < 2^32: k * h then fits 64 bits, and the squares are compared in
    // full. The estimate w * sqrt(rest) / h is off by a few at most.
    uint64_t ellipseHalfWidth(uint64_t w, uint64_t h, uint64_t rest)
    {
        // Most shapes are small enough for w^2 * rest to fit 64 bits; then
        // k is the root of its quotient by h^2, as exact and quicker.
        uint64_t product = 0;
        if (!__builtin_mul_overflow(w * w, rest, &product))
            return squareRootFloor(product / (h * h));
        const WideProduct limit = MultiplyWide(w * w, rest);
        auto fits = [&](uint64_t k) { return MultiplyWide(k * h, k * h) <= limit; };
        double estimate = static_cast<double>(w) * std::sqrt(static_cast<double>(rest)) / static_cast<double>(h);
        uint64_t k = std::min<uint64_t>(uint64_t(estimate), w);
        while (k > 0 && !fits(k))
            --k;
        while (k < w && fits(k + 1))
            ++k;
        return k;
    }

} // namespace

RowExtent EllipseRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t y)
{
    int64_t w = right - left;
    int64_t h = bottom - top;
    if (w <= 0 || h <= 0 || w >= MaxShapeSide || h >= MaxShapeSide || y < top || y >= bottom)
        return {};
    // |dy| < h < 2^32, so the squares fit 64 bits unsigned.
    int64_t dy = 2 * y + 1 - top - bottom;
    uint64_t h2 = uint64_t(h) * uint64_t(h);
    uint64_t rest = h2 - uint64_t(dy) * uint64_t(dy);
    // The largest k with k^2 * h^2 <= w^2 * rest: a pixel is inside when
    // |2x + 1 - left - right| <= k. A circle needs no division.
    uint64_t k = (w == h) ? squareRootFloor(rest) : ellipseHalfWidth(uint64_t(w), uint64_t(h), rest);
    return { ceilDiv2(left + right - 1 - int64_t(k)), floorDiv2(left + right - 1 + int64_t(k)) + 1 };
}

Region Region::clone() const
{
    Region copy;
    copy.m_rows = m_rows;
    copy.m_spans = m_spans;
    return copy;
}

void Region::clear()
{
    m_rows.clear();
    m_spans.clear();
}

void Region::setEmpty() { clear(); }

void Region::setRectangle(int64_t left, int64_t top, int64_t right, int64_t bottom, const TRect& limit)
{
    clear();
    int64_t l = std::max<int64_t>(left, limit.Left);
    int64_t r = std::min<int64_t>(right, limit.Right);
    int64_t t = std::max<int64_t>(top, limit.Top);
    int64_t b = std::min<int64_t>(bottom, limit.Bottom);
    if (l >= r || t >= b)
        return;
    for (int64_t y = t; y < b; ++y) {
        m_spans.push_back({ int32_t(l), int32_t(r) });
        m_rows.push_back({ int32_t(y), uint32_t(m_spans.size()) });
    }
}

void Region::setEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom, const TRect& limit)
{
    clear();
    int64_t t = std::max<int64_t>(top, limit.Top);
    int64_t b = std::min<int64_t>(bottom, limit.Bottom);
    for (int64_t y = t; y < b; ++y) {
        RowExtent row = EllipseRow(left, top, right, bottom, y);
        int64_t from = std::max<int64_t>(row.from, limit.Left);
        int64_t to = std::min<int64_t>(row.to, limit.Right);
        if (from < to) {
            m_spans.push_back({ int32_t(from), int32_t(to) });
            m_rows.push_back({ int32_t(y), uint32_t(m_spans.size()) });
        }
    }
}

std::span<const Span> Region::spansOf(size_t rowIndex) const
{
    uint32_t first = rowIndex == 0 ? 0 : m_rows[rowIndex - 1].end;
    return std::span<const Span>(m_spans.data() + first, m_rows[rowIndex].end - first);
}

std::span<const Span> Region::rowSpans(int32_t y) const
{
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), y, [](const Row& row, int32_t v) { return row.y < v; });
    if (it == m_rows.end() || it->y != y)
        return {};
    return spansOf(size_t(it - m_rows.begin()));
}

bool Region::contains(int32_t x, int32_t y) const
{
    for (Span s : rowSpans(y)) {
        if (x < s.Left)
            return false;
        if (x < s.Right)
            return true;
    }
    return false;
}

TRect Region::boundingRect() const
{
    if (isEmpty())
        return {};
    TRect box { INT32_MAX, top(), INT32_MIN, bottom() };
    forEachRow([&](int32_t, std::span<const Span> spans) {
        box.Left = std::min(box.Left, spans.front().Left);
        box.Right = std::max(box.Right, spans.back().Right);
    });
    return box;
}

// Walks the rows of both regions together. A row that only this region has
// is passed with no spans of the other; a row that only the other has is
// passed only when keepOtherRows. Rows left without spans are not stored.
template <class RowOp> void Region::combine(const Region& other, bool keepOtherRows, RowOp op)
{
    m_scratchRows.clear();
    m_scratchSpans.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < m_rows.size() || (keepOtherRows && j < other.m_rows.size())) {
        while (!keepOtherRows && j < other.m_rows.size() && other.m_rows[j].y < m_rows[i].y)
            ++j;
        bool mine = i < m_rows.size() && (j == other.m_rows.size() || m_rows[i].y <= other.m_rows[j].y);
        bool theirs = j < other.m_rows.size() && (i == m_rows.size() || other.m_rows[j].y <= m_rows[i].y);
        int32_t y = mine ? m_rows[i].y : other.m_rows[j].y;
        std::span<const Span> a = mine ? spansOf(i) : std::span<const Span>();
        std::span<const Span> b = theirs ? other.spansOf(j) : std::span<const Span>();
        size_t base = m_scratchSpans.size();
        m_scratchSpans.resize(base + a.size() + b.size());
        m_scratchSpans.resize(base + op(a, b, m_scratchSpans.data() + base));
        if (m_scratchRows.empty() ? !m_scratchSpans.empty() : m_scratchSpans.size() > m_scratchRows.back().end)
            m_scratchRows.push_back({ y, uint32_t(m_scratchSpans.size()) });
        i += mine;
        j += theirs;
    }
    m_rows.swap(m_scratchRows);
    m_spans.swap(m_scratchSpans);
}

void Region::unite(const Region& other)
{
    if (&other == this || other.isEmpty())
        return;
    combine(other, true, UniteSpans);
}

void Region::subtract(const Region& other)
{
    if (&other == this) {
        setEmpty();
        return;
    }
    if (isEmpty() || other.isEmpty())
        return;
    combine(other, false, SubtractSpans);
}

} // namespace platform
