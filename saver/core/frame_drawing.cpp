#include "saver/core/frame_drawing.h"

#include "platform/raster/circle_bands.h"

#include <algorithm>
#include <span>

using platform::RowExtent;
using platform::Span;

namespace {

// The band around a spot; it equals the length of a step on each axis.
constexpr int64_t Band = 2;

int64_t clampTo(int64_t v, int64_t low, int64_t high) { return std::min(std::max(v, low), high); }

// The span [from, to) cut to [0, width); nothing when that leaves no pixel.
void addSpan(int64_t from, int64_t to, int32_t width, Span* spans, size_t& count)
{
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, width);
    if (from < to)
        spans[count++] = { int32_t(from), int32_t(to) };
}

// The union of up to two spans that are each one spot's part of a row.
size_t uniteBoth(const Span* spans, size_t count, Span* out)
{
    return platform::UniteSpans(std::span(spans, count > 0 ? 1 : 0), std::span(spans + 1, count > 1 ? 1 : 0), out);
}

} // namespace

FrameDrawing::FrameDrawing(const SaverFields& fields, FrameHost& host, platform::FramePresenter& presenter)
    : m_fields(fields)
    , m_host(host)
    , m_presenter(presenter)
{
}

void FrameDrawing::prepareFrame()
{
    m_width = std::max(m_host.Width(), 0);
    m_height = std::max(m_host.Height(), 0);
    m_size = m_fields.SpotSize;
    prepareCircleTable();
    prepareBlackRects();
}

void FrameDrawing::prepareBlackRects()
{
    // Each spot's widened square crosses at most size + 4 rows.
    const int64_t rows = std::min<int64_t>(2 * (std::max<int64_t>(m_size, 0) + 2 * Band), m_height);
    const size_t needed = size_t(4 * rows);
    if (m_black.size() < needed)
        m_black.resize(needed);
    m_blackCount = 0;
}

void FrameDrawing::prepareCircleTable()
{
    if (m_size == m_tableSize)
        return;
    m_tableSize = m_size;
    m_circleTable.clear();
    if (m_size <= 0 || m_size > platform::MaxKeptCircle)
        return;
    // A row of 8 bytes for each row of the square; rows without a band stay empty.
    std::vector<TRect> bands;
    platform::CircleBands(0, 0, m_size, TRect { 0, 0, int32_t(m_size), int32_t(m_size) }, bands);
    m_circleTable.resize(size_t(m_size));
    for (const TRect& band : bands)
        for (int32_t row = band.Top; row < band.Bottom; ++row)
            m_circleTable[size_t(row)] = { band.Left, band.Right };
}

FrameDrawing::Spot FrameDrawing::placeSpot(TPoint position, TRect& changed) const
{
    // In 64 bits: a position near the end of the int32 range plus a size
    // would wrap around in 32.
    const Spot spot { position.X, position.Y };
    const TRect w { 0, 0, m_width, m_height };
    TRect r { int32_t(clampTo(spot.left - Band, w.Left, w.Right)), int32_t(clampTo(spot.top - Band, w.Top, w.Bottom)),
        int32_t(clampTo(spot.left + m_size + Band, w.Left, w.Right)),
        int32_t(clampTo(spot.top + m_size + Band, w.Top, w.Bottom)) };
    changed = r.isEmpty() ? TRect {} : r;
    return spot;
}

void FrameDrawing::Spot1Moved() { m_spot1 = placeSpot(m_fields.Spot1Pos, m_changed[0]); }

void FrameDrawing::Spot2Moved() { m_spot2 = placeSpot(m_fields.Spot2Pos, m_changed[1]); }

RowExtent FrameDrawing::circleRow(const Spot& spot, int64_t y) const
{
    if (y < spot.top || y >= spot.top + m_size)
        return {};
    if (!m_circleTable.empty()) {
        RowExtent e = m_circleTable[size_t(y - spot.top)];
        return { spot.left + e.from, spot.left + e.to };
    }
    return platform::EllipseRow(spot.left, spot.top, spot.left + m_size, spot.top + m_size, y);
}

void FrameDrawing::addBlack(int32_t y, const Span* spans, size_t count)
{
    // A row whose spans are those of the row above only makes its rectangles
    // taller; the bands above and below a spot and the sides beside the middle
    // of its circle come out as a few rectangles instead of a row each.
    const size_t last = m_blackCount - m_lastRowFirst;
    bool same = m_blackCount > 0 && m_lastRowY + 1 == y && last == count;
    for (size_t i = 0; same && i < count; ++i)
        same = m_black[m_lastRowFirst + i].Left == spans[i].Left && m_black[m_lastRowFirst + i].Right == spans[i].Right;
    m_lastRowY = y;
    if (same) {
        for (size_t i = 0; i < count; ++i)
            m_black[m_lastRowFirst + i].Bottom = y + 1;
        return;
    }
    m_lastRowFirst = m_blackCount;
    for (size_t i = 0; i < count; ++i)
        m_black[m_blackCount++] = { spans[i].Left, y, spans[i].Right, y + 1 };
}

void FrameDrawing::describeRow(int32_t y)
{
    const int32_t width = m_width;
    Span circles[2];
    Span squares[2];
    size_t circleCount = 0;
    size_t squareCount = 0;
    for (const Spot* spot : { &m_spot1, &m_spot2 }) {
        RowExtent c = circleRow(*spot, y);
        addSpan(c.from, c.to, width, circles, circleCount);
        if (y >= spot->top - Band && y < spot->top + m_size + Band)
            addSpan(spot->left - Band, spot->left + m_size + Band, width, squares, squareCount);
    }
    Span clip[2];
    Span bothSquares[2];
    Span black[4];
    const size_t clipCount = uniteBoth(circles, circleCount, clip);
    const size_t squaresCount = uniteBoth(squares, squareCount, bothSquares);
    const size_t blackCount
        = platform::SubtractSpans(std::span(bothSquares, squaresCount), std::span(clip, clipCount), black);

    addBlack(y, black, blackCount);
}

// Rows that only one spot's widened square crosses: black up to the circle
// and after it.
void FrameDrawing::describeSpotAlone(const Spot& spot, const TRect& square)
{
    for (int32_t y = square.Top; y < square.Bottom; ++y) {
        RowExtent c = circleRow(spot, y);
        int32_t from = int32_t(clampTo(c.from, square.Left, square.Right));
        int32_t to = int32_t(clampTo(c.to, square.Left, square.Right));
        if (from >= to)
            from = to = square.Right;
        Span black[2];
        size_t count = 0;
        if (square.Left < from)
            black[count++] = { square.Left, from };
        if (to < square.Right)
            black[count++] = { to, square.Right };
        addBlack(y, black, count);
    }
}

void FrameDrawing::drawSpots()
{
    m_blackCount = 0;
    const TRect a = m_changed[0];
    const TRect b = m_changed[1];
    const bool rowsShared = !a.isEmpty() && !b.isEmpty() && a.Top < b.Bottom && b.Top < a.Bottom;
    if (!rowsShared) {
        if (!a.isEmpty())
            describeSpotAlone(m_spot1, a);
        if (!b.isEmpty())
            describeSpotAlone(m_spot2, b);
    } else {
        // Rows that both squares cross, as one range.
        for (int32_t y = std::min(a.Top, b.Top); y < std::max(a.Bottom, b.Bottom); ++y)
            describeRow(y);
    }
    m_corners = { m_fields.Spot1Pos, m_fields.Spot2Pos };
    m_frame = platform::Frame { .width = m_width,
        .height = m_height,
        .black = std::span<const TRect>(m_black.data(), m_blackCount),
        .spots = m_corners,
        .spotSize = m_fields.SpotSize,
        .changed = m_changed };
    m_presenter.present(m_frame);
}
