#include "platform/raster/stretch.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

    // For each of the `to` target positions along one axis, the first of the
    // source positions that land on it; entry `to` closes the last range. Source
    // position s lands on floor(s * to / from) when shrinking; when enlarging,
    // target position d shows source position floor(d * from / to).
    std::vector<int32_t> sourceRanges(int32_t from, int32_t to)
    {
        std::vector<int32_t> first(size_t(to) + 1);
        for (int64_t d = 0; d <= to; ++d) {
            if (from > to)
                first[size_t(d)] = int32_t((d * from + to - 1) / to);
            else
                first[size_t(d)] = int32_t(d * from / to);
        }
        return first;
    }

} // namespace

RowStretcher::RowStretcher(Surface& target, int32_t sourceWidth, int32_t sourceHeight)
    : m_target(target)
    , m_sourceHeight(sourceHeight)
    , m_shrinkAcross(sourceWidth > target.width())
{
    if (m_target.isEmpty())
        return;
    m_columns = sourceRanges(sourceWidth, target.width());
    m_row.resize(size_t(target.width()));
    // Rows merged down start from all bits set, the identity of AND.
    if (sourceHeight > target.height())
        m_target.fill(0xFFFFFFFFu);
}

void RowStretcher::beginRow(int32_t sourceY)
{
    m_sourceY = sourceY;
    m_sourceX = 0;
    m_targetX = 0;
    if (m_shrinkAcross)
        std::fill(m_row.begin(), m_row.end(), 0xFFFFFFFFu);
}

void RowStretcher::pixels(const uint32_t* row, int32_t count)
{
    if (m_target.isEmpty())
        return;
    const int32_t width = m_target.width();
    const int32_t* columns = m_columns.data();
    uint32_t* out = m_row.data();
    int32_t tx = m_targetX;
    if (m_shrinkAcross) {
        // Each target column ANDs the source columns of its range.
        const int32_t end = m_sourceX + count;
        for (int32_t sx = m_sourceX; sx < end;) {
            while (columns[tx + 1] <= sx)
                ++tx;
            const int32_t stop = std::min(end, columns[tx + 1]);
            uint32_t merged = out[tx];
            for (; sx < stop; ++sx)
                merged &= row[sx - m_sourceX];
            out[tx] = merged;
        }
    } else {
        for (int32_t i = 0; i < count; ++i)
            while (tx < width && columns[tx] <= m_sourceX + i)
                out[tx++] = row[i];
    }
    m_sourceX += count;
    m_targetX = tx;
}

void RowStretcher::endRow()
{
    if (m_target.isEmpty())
        return;
    const int64_t to = m_target.height();
    const int64_t from = m_sourceHeight;
    const size_t bytes = size_t(m_target.width()) * sizeof(uint32_t);
    if (from > to) {
        uint32_t* target = m_target.row(int32_t(int64_t(m_sourceY) * to / from));
        for (size_t x = 0; x < m_row.size(); ++x)
            target[x] &= m_row[x];
        return;
    }
    // Enlarging down: the target rows d with floor(d * from / to) == sourceY.
    const int64_t first = (int64_t(m_sourceY) * to + from - 1) / from;
    const int64_t end = ((int64_t(m_sourceY) + 1) * to + from - 1) / from;
    for (int64_t d = first; d < end; ++d)
        std::memcpy(m_target.row(int32_t(d)), m_row.data(), bytes);
}

void StretchSurface(Surface& target, const Surface& source)
{
    if (target.isEmpty() || source.isEmpty())
        return;
    RowStretcher stretcher(target, source.width(), source.height());
    for (int32_t y = 0; y < source.height(); ++y) {
        stretcher.beginRow(y);
        stretcher.pixels(source.row(y), source.width());
        stretcher.endRow();
    }
}

} // namespace platform
