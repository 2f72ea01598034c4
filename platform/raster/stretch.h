#pragma once

#include "platform/raster/surface.h"

#include <cstdint>
#include <vector>

namespace platform {

// Scales the whole source onto the whole target, across and down each on its
// own, so proportions are not kept. Nearest pixel: enlarging repeats source
// pixels; where shrinking maps several source pixels onto one target pixel
// they are combined by a bitwise AND, as a display's default stretching mode
// does. An empty source or target draws nothing.
void StretchSurface(Surface& target, const Surface& source);

// The same scaling for a source that arrives a row at a time, in any order of
// rows, each row's pixels from left to right in pieces: a picture decoded
// straight from a file onto the target, so that only the target and one
// target-wide row are ever held, whatever size the source has. Every source
// row must be given exactly once; the target is whole when the last has been.
class RowStretcher {
public:
    // Both source sides above 0. An empty target takes the rows and draws nothing.
    RowStretcher(Surface& target, int32_t sourceWidth, int32_t sourceHeight);

    void beginRow(int32_t sourceY);
    // The next `count` pixels of the row begun.
    void pixels(const uint32_t* row, int32_t count);
    // The row begun is complete: it goes into the target rows it lands on.
    void endRow();

private:
    Surface& m_target;
    int32_t m_sourceHeight;
    bool m_shrinkAcross;
    std::vector<int32_t> m_columns; // see sourceRanges in stretch.cpp
    std::vector<uint32_t> m_row; // the row begun, at the target's width
    int32_t m_sourceY = 0;
    int32_t m_sourceX = 0;
    int32_t m_targetX = 0;
};

} // namespace platform
