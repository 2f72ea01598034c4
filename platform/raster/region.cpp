#include "platform/raster/region.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int64_t kMaxShapeSide = int64_t(1) << 32;

int64_t floorDiv2(int64_t v)
{
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

int64_t ceilDiv2(int64_t v)
{
    return -floorDiv2(-v);
}

// The largest r with r * r <= n.
uint64_t squareRootFloor(unsigned __int128 n)
{
    auto r = uint64_t(std::sqrt(static_cast<long double>(n)));
    while (r > 0 && static_cast<unsigned __int128>(r) * r > n)
        --r;
    while (static_cast<unsigned __int128>(r + 1) * (r + 1) <= n)
        ++r;
    return r;
}

// Appends the union of two sorted span lists, merging spans that overlap or touch.
void uniteRow(std::span<const Span> a, std::span<const Span> b, std::vector<Span>& out)
{
    size_t i = 0;
    size_t j = 0;
    size_t first = out.size();
    while (i < a.size() || j < b.size()) {
        Span next = (j == b.size() || (i < a.size() && a[i].Left <= b[j].Left)) ? a[i++] : b[j++];
        if (out.size() > first && next.Left <= out.back().Right)
            out.back().Right = std::max(out.back().Right, next.Right);
        else
            out.push_back(next);
    }
}

// Appends the spans of a with every pixel of b taken out.
void subtractRow(std::span<const Span> a, std::span<const Span> b, std::vector<Span>& out)
{
    size_t j = 0;
    for (Span s : a) {
        int32_t left = s.Left;
        while (j < b.size() && b[j].Right <= left)
            ++j;
        for (size_t k = j; k < b.size() && b[k].Left < s.Right; ++k) {
            if (b[k].Left > left)
                out.push_back({ left, b[k].Left });
            left = std::max(left, b[k].Right);
        }
        if (left < s.Right)
            out.push_back({ left, s.Right });
    }
}

} // namespace

Region Region::clone() const
{
    Region copy;
    copy.m_top = m_top;
    copy.m_rowStart = m_rowStart;
    copy.m_spans = m_spans;
    return copy;
}

void Region::setEmpty()
{
    m_top = 0;
    m_rowStart.clear();
    m_spans.clear();
}

void Region::beginRows(int32_t top)
{
    m_top = top;
    m_rowStart.clear();
    m_spans.clear();
    m_rowStart.push_back(0);
}

void Region::setRectangle(int64_t left, int64_t top, int64_t right, int64_t bottom, const TRect& limit)
{
    int64_t l = std::max<int64_t>(left, limit.Left);
    int64_t r = std::min<int64_t>(right, limit.Right);
    int64_t t = std::max<int64_t>(top, limit.Top);
    int64_t b = std::min<int64_t>(bottom, limit.Bottom);
    if (l >= r || t >= b) {
        setEmpty();
        return;
    }
    beginRows(int32_t(t));
    for (int64_t y = t; y < b; ++y) {
        m_spans.push_back({ int32_t(l), int32_t(r) });
        endRow();
    }
}

void Region::setEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom, const TRect& limit)
{
    int64_t w = right - left;
    int64_t h = bottom - top;
    int64_t t = std::max<int64_t>(top, limit.Top);
    int64_t b = std::min<int64_t>(bottom, limit.Bottom);
    if (w <= 0 || h <= 0 || w >= kMaxShapeSide || h >= kMaxShapeSide || t >= b || limit.isEmpty()) {
        setEmpty();
        return;
    }
    // Below 2^32 each, so the squares fit 64 bits unsigned and their products 128.
    uint64_t w2 = uint64_t(w) * uint64_t(w);
    uint64_t h2 = uint64_t(h) * uint64_t(h);
    beginRows(int32_t(t));
    for (int64_t y = t; y < b; ++y) {
        // |dy| < h, since top <= y < bottom.
        int64_t dy = 2 * y + 1 - top - bottom;
        uint64_t rest = h2 - uint64_t(dy) * uint64_t(dy);
        // The largest k with k^2 * h^2 <= w^2 * rest: a pixel is inside when
        // |2x + 1 - left - right| <= k. A circle needs no division.
        uint64_t k = (w == h) ? squareRootFloor(rest)
                              : squareRootFloor(static_cast<unsigned __int128>(w2) * rest / h2);
        int64_t from = ceilDiv2(left + right - 1 - int64_t(k));
        int64_t to = floorDiv2(left + right - 1 + int64_t(k)) + 1;
        from = std::max<int64_t>(from, limit.Left);
        to = std::min<int64_t>(to, limit.Right);
        if (from < to)
            m_spans.push_back({ int32_t(from), int32_t(to) });
        endRow();
    }
}

std::span<const Span> Region::rowSpans(int32_t y) const
{
    if (y < m_top || y >= bottom())
        return {};
    size_t r = size_t(y - m_top);
    return std::span<const Span>(m_spans.data() + m_rowStart[r], m_rowStart[r + 1] - m_rowStart[r]);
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
    TRect box { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN };
    for (int32_t y = top(); y < bottom(); ++y) {
        auto spans = rowSpans(y);
        if (spans.empty())
            continue;
        box.Left = std::min(box.Left, spans.front().Left);
        box.Right = std::max(box.Right, spans.back().Right);
        box.Top = std::min(box.Top, y);
        box.Bottom = y + 1;
    }
    return box;
}

template <class RowOp> void Region::combine(const Region& other, int32_t top, int32_t bottom, RowOp op)
{
    m_scratchRowStart.clear();
    m_scratchSpans.clear();
    m_scratchRowStart.push_back(0);
    for (int32_t y = top; y < bottom; ++y) {
        op(rowSpans(y), other.rowSpans(y), m_scratchSpans);
        m_scratchRowStart.push_back(uint32_t(m_scratchSpans.size()));
    }
    m_top = top;
    m_rowStart.swap(m_scratchRowStart);
    m_spans.swap(m_scratchSpans);
    if (m_spans.empty())
        setEmpty();
}

void Region::unite(const Region& other)
{
    if (&other == this || other.isEmpty())
        return;
    if (isEmpty()) {
        m_top = other.m_top;
        m_rowStart.assign(other.m_rowStart.begin(), other.m_rowStart.end());
        m_spans.assign(other.m_spans.begin(), other.m_spans.end());
        return;
    }
    combine(other, std::min(top(), other.top()), std::max(bottom(), other.bottom()), uniteRow);
}

void Region::subtract(const Region& other)
{
    if (&other == this) {
        setEmpty();
        return;
    }
    if (isEmpty() || other.isEmpty())
        return;
    combine(other, top(), bottom(), subtractRow);
}

} // namespace platform
