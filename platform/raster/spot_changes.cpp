/*
 * Works out, for each frame, which pixels the spots' circles stop covering and which they start
 * covering, as rectangles in bands. update merges the row ranges of every square in both lists and
 * sweeps them. For each row it builds the old and new circles' spans with rowOf, subtracts each
 * from the other with SubtractSpans, and passes the results to addRow, which grows the current
 * band while rows repeat its spans. Circle rows are kept per size, or computed on demand by
 * circleRow for sizes that are not kept.
 */
#include "platform/raster/spot_changes.h"

#include "platform/raster/circle_bands.h"

#include <algorithm>

namespace platform {

namespace {

    // Adds row y's spans to the bands: a row with the spans of the row above
    // grows the band that row is in.
    void addRow(std::vector<TRect>& bands, size_t& bandStart, int32_t y, std::span<const Span> spans)
    {
        // An empty row adds nothing. The next non-empty row then fails the Bottom == y test and
        // starts a new band, so a band never spans a gap.
        if (spans.empty())
            return;
        const size_t bandSize = bands.size() - bandStart;
        // A row joins a band only when the band ends right above it and has exactly its spans. For
        // example, a band [2,6) over rows 4 to 6, given row 7 with span [2,6), gets Bottom 8.
        bool same = !bands.empty() && bands.back().Bottom == y && bandSize == spans.size();
        for (size_t i = 0; same && i < spans.size(); ++i)
            same = bands[bandStart + i].Left == spans[i].Left && bands[bandStart + i].Right == spans[i].Right;
        if (same) {
            for (size_t i = bandStart; i < bands.size(); ++i)
                bands[i].Bottom = y + 1;
            return;
        }
        // Otherwise a new band starts at this row, with one rectangle per span, and bandStart
        // marks its first rectangle.
        bandStart = bands.size();
        for (Span s : spans)
            bands.push_back({ s.Left, y, s.Right, y + 1 });
    }

} // namespace

RowExtent SpotChanges::circleRow(int64_t dy) const
{
    // The cache is empty only for a size that update does not keep; dy must lie in 0 to size - 1
    // in both cases.
    if (m_circle.empty())
        return EllipseRow(0, 0, m_size, m_size, dy);
    return m_circle[size_t(dy)];
}

size_t SpotChanges::rowOf(std::span<const TPoint> corners, int32_t y, const TRect& window, std::vector<Span>& out)
{
    m_pieces.clear();
    for (TPoint c : corners) {
        const int64_t dy = int64_t(y) - c.Y;
        if (dy < 0 || dy >= m_size)
            continue;
        const RowExtent e = circleRow(dy);
        const int64_t from = std::max<int64_t>(e.from + c.X, window.Left);
        const int64_t to = std::min<int64_t>(e.to + c.X, window.Right);
        if (from < to)
            m_pieces.push_back({ int32_t(from), int32_t(to) });
    }
    // Pieces are sorted by left edge and merged when they overlap or touch, so out holds disjoint,
    // non-touching spans as SubtractSpans expects. For example, [2,5), [5,8) and [10,12) give
    // [2,8) and [10,12), and the call returns 2.
    std::sort(m_pieces.begin(), m_pieces.end(), [](Span a, Span b) { return a.Left < b.Left; });
    // out only grows, so its size can exceed the count; callers read only the first n entries.
    out.resize(std::max<size_t>(out.size(), m_pieces.size()));
    size_t n = 0;
    for (Span s : m_pieces) {
        if (n > 0 && s.Left <= out[n - 1].Right)
            out[n - 1].Right = std::max(out[n - 1].Right, s.Right);
        else
            out[n++] = s;
    }
    return n;
}

void SpotChanges::update(std::span<const TPoint> last, std::span<const TPoint> now, int32_t size, const TRect& window)
{
    m_uncovered.clear();
    m_covered.clear();
    // A size of zero or less, or an empty window, leaves both lists empty.
    if (size <= 0 || window.isEmpty())
        return;
    if (size != m_size) {
        // m_size is set even for a size that is not kept, so circleRow knows which size to
        // compute.
        m_size = size;
        m_circle.clear();
        // Larger circles are worked out row by row, for the rows on the window only.
        if (size <= MaxKeptCircle)
            for (int32_t dy = 0; dy < size; ++dy)
                m_circle.push_back(EllipseRow(0, 0, size, size, dy));
    }
    // The rows that some circle crosses, in order and merged.
    m_rowRanges.clear();
    for (std::span<const TPoint> corners : { last, now })
        for (TPoint c : corners) {
            const int64_t top = std::max<int64_t>(c.Y, window.Top);
            const int64_t bottom = std::min<int64_t>(int64_t(c.Y) + size, window.Bottom);
            if (top < bottom)
                m_rowRanges.push_back({ int32_t(top), int32_t(bottom) });
        }
    // Sorting by top lets y carry over between ranges, so a range that overlaps rows already done
    // starts after them. For example, [0,10) and [5,12) visit rows 0 to 11 once each.
    std::sort(m_rowRanges.begin(), m_rowRanges.end());
    size_t uncoveredBand = 0, coveredBand = 0;
    int32_t y = window.Top;
    for (auto [top, bottom] : m_rowRanges) {
        for (y = std::max(y, top); y < bottom; ++y) {
            const size_t lastCount = rowOf(last, y, window, m_lastRow);
            const size_t nowCount = rowOf(now, y, window, m_nowRow);
            const std::span<const Span> lastRow(m_lastRow.data(), lastCount);
            const std::span<const Span> nowRow(m_nowRow.data(), nowCount);
            // m_merged must have room for lastCount + nowCount spans for SubtractSpans. It is
            // reused for the second subtraction only after addRow has copied the first result into
            // bands.
            m_merged.resize(std::max<size_t>(m_merged.size(), lastCount + nowCount));
            addRow(m_uncovered, uncoveredBand, y,
                std::span<const Span>(m_merged.data(), SubtractSpans(lastRow, nowRow, m_merged.data())));
            addRow(m_covered, coveredBand, y,
                std::span<const Span>(m_merged.data(), SubtractSpans(nowRow, lastRow, m_merged.data())));
        }
    }
}

} // namespace platform
