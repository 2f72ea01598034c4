#pragma once

#include "common/types.h"
#include "platform/raster/region.h"
#include "saver/core/saver_fields.h"
#include "saver/core/spot_motion.h"

#include <array>

namespace platform {
class Surface;
}

// The picture that the spots show: BackBitmap's pixels in RGB and BMP mode,
// the snapshot in SCREEN mode. Any other ImageMode (only a hand-edited
// settings file gives one) has none, and nullptr is returned: the spots then
// stay black while their bands are painted as usual.
const platform::Surface* SpotPicture(const SaverFields& fields);

// The drawing steps of a frame, on the window's pixels. Each spot is the
// circle inscribed in its square (see Region::setEllipse); around it a band
// 2 pixels wide, as wide as a step, is painted black, so the circle of the
// previous frame is covered either by a circle of this frame or by black.
// Then the picture is copied through the two circles, picture pixel (x, y)
// to window pixel (x, y).
//
// The regions live as long as this object and are made again every frame in
// the same buffers, so once running a frame allocates nothing.
class FrameDrawing : public FrameDrawingHooks {
public:
    FrameDrawing(platform::Surface& window, const SaverFields& fields);

    void PrepareFrame() override;
    void Spot1Moved() override;
    void Spot2Moved() override;
    void DrawSpots() override;
    void ReleaseFrame() override;

    // The window pixels that the last DrawSpots may have changed lie within
    // these two rectangles: each spot's square widened by 2 pixels on every
    // side, cut to the window. Either may be empty, and they may overlap.
    const std::array<TRect, 2>& changedRects() const { return m_changed; }

private:
    void makeSpot(TPoint position, platform::Region& circle, platform::Region& square, TRect& changed);

    platform::Surface& m_window;
    const SaverFields& m_fields;
    const platform::Surface* m_picture = nullptr;
    platform::Region m_circle1;
    platform::Region m_square1;
    platform::Region m_circle2;
    platform::Region m_square2;
    std::array<TRect, 2> m_changed {};
};
