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

// A set of pixels kept as sorted, disjoint, non-touching spans per row.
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

    bool isEmpty() const { return m_spans.empty(); }
    bool contains(int32_t x, int32_t y) const;

    // Rows top() ... bottom() - 1 may hold spans; rows outside hold none.
    int32_t top() const { return m_top; }
    int32_t bottom() const { return m_top + rowCount(); }
    std::span<const Span> rowSpans(int32_t y) const;

    // The smallest rectangle holding every pixel; all zero when empty.
    TRect boundingRect() const;

private:
    int32_t rowCount() const { return m_rowStart.empty() ? 0 : int32_t(m_rowStart.size()) - 1; }
    void beginRows(int32_t top);
    void endRow() { m_rowStart.push_back(uint32_t(m_spans.size())); }

    template <class RowOp> void combine(const Region& other, int32_t top, int32_t bottom, RowOp op);

    int32_t m_top = 0;
    // m_rowStart[r] ... m_rowStart[r + 1] are the spans of row m_top + r.
    std::vector<uint32_t> m_rowStart;
    std::vector<Span> m_spans;
    // Where combine writes before the buffers are swapped.
    std::vector<uint32_t> m_scratchRowStart;
    std::vector<Span> m_scratchSpans;
};

} // namespace platform
