#pragma once

#include "common/types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// A run of pixels on one row, Left included, Right excluded.
struct Span {
    int32_t Left = 0;
    int32_t Right = 0;

    friend bool operator==(const Span&, const Span&) = default;
};

// The pixels of row y of the ellipse inscribed in the box (left, top) to
// (right, bottom), by the rule of Region::setEllipse: x from `from` up to
// `to`, not cut to any limit. The row holds no pixel when from >= to, which is
// also the answer for a row outside the box and for a box that setEllipse
// would leave empty.
struct RowExtent {
    int64_t from = 0;
    int64_t to = 0;
};
RowExtent EllipseRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t y);

// Row algebra on sorted, disjoint, non-touching span lists. Each writes its
// result to out in the same form and returns how many spans it wrote; out
// must have room for a.size() + b.size() spans, the most either can give.
// Inline, since a frame calls them for every row it draws.
inline size_t UniteSpans(std::span<const Span> a, std::span<const Span> b, Span* out)
{
    size_t i = 0;
    size_t j = 0;
    size_t n = 0;
    while (i < a.size() || j < b.size()) {
        Span next = (j == b.size() || (i < a.size() && a[i].Left <= b[j].Left)) ? a[i++] : b[j++];
        if (n > 0 && next.Left <= out[n - 1].Right)
            out[n - 1].Right = next.Right > out[n - 1].Right ? next.Right : out[n - 1].Right;
        else
            out[n++] = next;
    }
    return n;
}

inline size_t SubtractSpans(std::span<const Span> a, std::span<const Span> b, Span* out)
{
    size_t j = 0;
    size_t n = 0;
    for (Span s : a) {
        int32_t left = s.Left;
        while (j < b.size() && b[j].Right <= left)
            ++j;
        for (size_t k = j; k < b.size() && b[k].Left < s.Right; ++k) {
            if (b[k].Left > left)
                out[n++] = { left, b[k].Left };
            left = left > b[k].Right ? left : b[k].Right;
        }
        if (left < s.Right)
            out[n++] = { left, s.Right };
    }
    return n;
}

// A set of pixels kept as sorted, disjoint, non-touching spans per row; only
// rows that hold pixels are stored.
//
// Every shape is cut to a limit rectangle (normally the surface it will be
// drawn on) while it is made, so a region never holds more rows or spans than
// that surface has, whatever the coordinates: a spot of size 100000 or one far
// outside the window costs no more than the part that can be seen.
//
// The vectors are cleared, never freed, and combining swaps two sets of
// buffers, so a region that is made and combined again every frame stops
// allocating once its buffers have grown to the largest shape it has held.
class Region {
public:
    Region() = default;
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    Region(Region&&) noexcept = default;
    Region& operator=(Region&&) noexcept = default;

    Region clone() const;

    void setEmpty();

    // The rectangle (left, top) to (right, bottom), right and bottom excluded.
    // A rectangle whose right is not beyond its left (or bottom beyond top) is
    // empty: it is not turned around.
    void setRectangle(int64_t left, int64_t top, int64_t right, int64_t bottom, const TRect& limit);

    // The ellipse inscribed in the box (left, top) to (right, bottom): pixel
    // (x, y) belongs to it when the centre of the pixel lies within the
    // ellipse, that is, with w = right - left and h = bottom - top,
    //     (2x + 1 - left - right)^2 * h^2 + (2y + 1 - top - bottom)^2 * w^2 <= w^2 * h^2.
    // For a square box (L, T, L + S, T + S) this is the circle
    //     (2x + 1 - 2L - S)^2 + (2y + 1 - 2T - S)^2 <= S^2,
    // which is symmetric about both of the square's middle lines and lies
    // inside the square. It is computed exactly in integers. Sides of 2^32 or
    // more, and boxes that are empty, give an empty region.
    void setEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom, const TRect& limit);

    // this := this ∪ other
    void unite(const Region& other);
    // this := this − other
    void subtract(const Region& other);

    bool isEmpty() const { return m_rows.empty(); }
    bool contains(int32_t x, int32_t y) const;

    // The first row with a pixel and the row after the last; 0 and 0 when empty.
    int32_t top() const { return m_rows.empty() ? 0 : m_rows.front().y; }
    int32_t bottom() const { return m_rows.empty() ? 0 : m_rows.back().y + 1; }

    // The spans of one row, empty for a row without pixels.
    std::span<const Span> rowSpans(int32_t y) const;

    // Calls visit(y, spans) for every row that has pixels, top to bottom.
    // Rows without pixels are not stored, so two spots far apart cost no more
    // than two spots side by side.
    template <class Visit> void forEachRow(Visit&& visit) const
    {
        uint32_t first = 0;
        for (const Row& row : m_rows) {
            visit(row.y, std::span<const Span>(m_spans.data() + first, row.end - first));
            first = row.end;
        }
    }

    // The smallest rectangle holding every pixel; all zero when empty.
    TRect boundingRect() const;

private:
    // A row that has pixels: its spans end at m_spans[end], and begin where
    // the previous row's end.
    struct Row {
        int32_t y;
        uint32_t end;
    };

    void clear();
    std::span<const Span> spansOf(size_t rowIndex) const;
    template <class RowOp> void combine(const Region& other, bool keepOtherRows, RowOp op);

    std::vector<Row> m_rows;
    std::vector<Span> m_spans;
    // Where combine writes before the buffers are swapped.
    std::vector<Row> m_scratchRows;
    std::vector<Span> m_scratchSpans;
};

} // namespace platform
