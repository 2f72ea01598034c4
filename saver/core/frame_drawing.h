#pragma once

#include "common/types.h"
#include "platform/raster/frame_presenter.h"
#include "platform/raster/region.h"
#include "saver/core/saver_fields.h"
#include "saver/core/spot_motion.h"

#include <array>
#include <span>
#include <vector>

// The drawing steps of a frame: they describe it, and a presenter shows it.
//
// Each spot is the circle inscribed in its square (platform::CircleBands gives
// its pixels); its square widened by 2 pixels on every side, as far as a step
// reaches, holds its band. The frame paints black the region
//     (square 1 ∪ square 2) − (circle 1 ∪ circle 2),
// which is (band 1 ∪ band 2) − circle 1 − circle 2, so the circles of the
// previous frame are covered either by a circle of this frame or by black, and
// no pixel of either circle is painted black. Then the picture shows through
// circle 1 ∪ circle 2, picture pixel (x, y) at window pixel (x, y).
//
// The black region is worked out row by row in one pass over the rows of the
// two widened squares, with the same span algebra as platform::Region, only
// for rows inside the window, and kept as rectangles (rows with equal spans
// merged). The table of the circle's rows is made once for a size and the
// rectangles' room once for a size and height, so once running a frame
// allocates nothing.
class FrameDrawing : public FrameDrawingHooks {
public:
    // The window's size comes from the host at the start of each frame.
    FrameDrawing(const SaverFields& fields, FrameHost& host, platform::FramePresenter& presenter);

    void prepareFrame() override;
    void Spot1Moved() override;
    void Spot2Moved() override;
    // Describes the frame and hands it to the presenter.
    void drawSpots() override;

    // The last frame described.
    const platform::Frame& frame() const { return m_frame; }

private:
    struct Spot {
        int64_t left = 0;
        int64_t top = 0;
    };

    Spot placeSpot(TPoint position, TRect& changed) const;
    void prepareCircleTable();
    platform::RowExtent circleRow(const Spot& spot, int64_t y) const;
    void describeRow(int32_t y);
    void describeSpotAlone(const Spot& spot, const TRect& square);
    void addBlack(int32_t y, const platform::Span* spans, size_t count);
    void prepareBlackRects();

    const SaverFields& m_fields;
    FrameHost& m_host;
    platform::FramePresenter& m_presenter;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int64_t m_size = 0;
    Spot m_spot1;
    Spot m_spot2;
    std::array<TRect, 2> m_changed {};
    std::array<TPoint, 2> m_corners {};
    platform::Frame m_frame;

    // The circle's rows relative to its square's top-left corner, for spot
    // sizes up to platform::MaxKeptCircle; larger circles are worked out row
    // by row.
    int64_t m_tableSize = -1;
    std::vector<platform::RowExtent> m_circleTable;

    // The black region: room for four spans on every row that the two
    // widened squares can touch, sized when the spot size or the window's
    // height changes.
    std::vector<TRect> m_black;
    size_t m_blackCount = 0;
    size_t m_lastRowFirst = 0; // where the rectangles of the last row begin
    int32_t m_lastRowY = 0;
};
