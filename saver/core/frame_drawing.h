#pragma once

#include "common/types.h"
#include "platform/raster/region.h"
#include "saver/core/saver_fields.h"
#include "saver/core/spot_motion.h"

#include <array>
#include <span>
#include <vector>

namespace platform {
class Surface;
}

// The picture that the spots show: BackBitmap's pixels in RGB and BMP mode,
// the snapshot in SCREEN mode. Any other ImageMode (only a hand-edited
// settings file gives one) has none, and nullptr is returned: the spots then
// stay black while their bands are painted as usual.
const platform::Surface* SpotPicture(const SaverFields& fields);

// The drawing steps of a frame, on the window's pixels.
//
// Each spot is the circle inscribed in its square (platform::EllipseRow gives
// the geometry); its square widened by 2 pixels on every side, as far as a
// step reaches, holds its band. The frame paints black the region
//     (square 1 ∪ square 2) − (circle 1 ∪ circle 2),
// which is (band 1 ∪ band 2) − circle 1 − circle 2, so the circles of the
// previous frame are covered either by a circle of this frame or by black, and
// no pixel of either circle is painted black. Then it copies the picture
// through circle 1 ∪ circle 2, picture pixel (x, y) to window pixel (x, y).
//
// Both regions are worked out row by row in one pass over the rows of the two
// widened squares, with the same span algebra as platform::Region, and each
// row is painted at once, so only rows inside the window are visited and the
// spans of a row live on the stack. The table of the circle's rows is made
// once for a size, so once running a frame allocates nothing.
//
// Where the window's pixels live in a display server that holds the picture
// too, the same rows are worked out but nothing is drawn here: DrawSpots
// leaves the black region as rectangles (rows with equal spans merged), and
// the server fills them and copies the picture through the two circles.
class FrameDrawing : public FrameDrawingHooks {
public:
    // Draws into the window's pixels.
    FrameDrawing(platform::Surface& window, const SaverFields& fields);
    // Draws nothing; see blackRects. The window's size comes from
    // SetWindowSize, before each frame.
    explicit FrameDrawing(const SaverFields& fields);

    void SetWindowSize(int32_t width, int32_t height);

    void PrepareFrame() override;
    void Spot1Moved() override;
    void Spot2Moved() override;
    void DrawSpots() override;
    void ReleaseFrame() override;

    // The window pixels that the last DrawSpots may have changed lie within
    // these two rectangles: each spot's widened square, cut to the window.
    // Either may be empty, and they may overlap.
    const std::array<TRect, 2>& changedRects() const { return m_changed; }

    // Without a window surface: the last DrawSpots' black region, as
    // rectangles inside the window that do not overlap, in row order.
    std::span<const TRect> blackRects() const { return { m_black.data(), m_blackCount }; }

private:
    struct Spot {
        int64_t left = 0;
        int64_t top = 0;
    };

    Spot placeSpot(TPoint position, TRect& changed) const;
    void prepareCircleTable();
    platform::RowExtent circleRow(const Spot& spot, int64_t y) const;
    void drawRow(int32_t y);
    void drawSpotAlone(const Spot& spot, const TRect& square);
    void paintBlack(int32_t y, const platform::Span* spans, size_t count);
    void copyPicture(int32_t y, int32_t from, int32_t to);
    void prepareBlackRects();

    platform::Surface* m_window = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    const SaverFields& m_fields;
    const platform::Surface* m_picture = nullptr;
    int64_t m_size = 0;
    Spot m_spot1;
    Spot m_spot2;
    std::array<TRect, 2> m_changed {};

    // The circle's rows relative to its square's top-left corner, for spot
    // sizes up to a bound; larger circles are worked out row by row.
    int64_t m_tableSize = -1;
    std::vector<platform::RowExtent> m_circleTable;

    // The black region without a window surface: room for four spans on every
    // row that the two widened squares can touch, sized when the spot size
    // or the window's height changes.
    std::vector<TRect> m_black;
    size_t m_blackCount = 0;
    size_t m_lastRowFirst = 0; // where the rectangles of the last row begin
    int32_t m_lastRowY = 0;
};
