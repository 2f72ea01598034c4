#include "platform/raster/stretch.h"

#include <cstring>
#include <vector>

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

void StretchSurface(Surface& target, const Surface& source)
{
    if (target.isEmpty() || source.isEmpty())
        return;
    const int32_t width = target.width();
    const int32_t height = target.height();
    std::vector<int32_t> columns = sourceRanges(source.width(), width);
    std::vector<int32_t> rows = sourceRanges(source.height(), height);
    const bool columnsOneToOne = source.width() <= width;

    for (int32_t y = 0; y < height; ++y) {
        uint32_t* out = target.row(y);
        int32_t rowFirst = rows[size_t(y)];
        int32_t rowEnd = source.height() <= height ? rowFirst + 1 : rows[size_t(y) + 1];
        // Enlarging down repeats whole rows.
        if (y > 0 && rowFirst == rows[size_t(y) - 1] && source.height() <= height) {
            std::memcpy(out, target.row(y - 1), size_t(width) * sizeof(uint32_t));
            continue;
        }
        for (int32_t x = 0; x < width; ++x)
            out[x] = 0xFFFFFFFFu;
        for (int32_t sy = rowFirst; sy < rowEnd; ++sy) {
            const uint32_t* in = source.row(sy);
            if (columnsOneToOne) {
                for (int32_t x = 0; x < width; ++x)
                    out[x] &= in[columns[size_t(x)]];
                continue;
            }
            for (int32_t x = 0; x < width; ++x) {
                uint32_t merged = 0xFFFFFFFFu;
                for (int32_t sx = columns[size_t(x)]; sx < columns[size_t(x) + 1]; ++sx)
                    merged &= in[sx];
                out[x] &= merged;
            }
        }
    }
}

} // namespace platform
