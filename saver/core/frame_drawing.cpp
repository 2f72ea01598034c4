#include "saver/core/frame_drawing.h"

#include "platform/bitmap/bitmap.h"
#include "platform/raster/blit.h"
#include "platform/raster/surface.h"

#include <algorithm>

namespace {

// The band around a spot; it equals the length of a step on each axis.
constexpr int64_t kBand = 2;

TRect clipped(int64_t left, int64_t top, int64_t right, int64_t bottom, const TRect& to)
{
    TRect r { int32_t(std::clamp<int64_t>(left, to.Left, to.Right)), int32_t(std::clamp<int64_t>(top, to.Top, to.Bottom)),
        int32_t(std::clamp<int64_t>(right, to.Left, to.Right)), int32_t(std::clamp<int64_t>(bottom, to.Top, to.Bottom)) };
    return r.isEmpty() ? TRect {} : r;
}

} // namespace

const platform::Surface* SpotPicture(const SaverFields& f)
{
    switch (f.ImageMode) {
    case 0:
    case 1:
        return f.BackBitmap ? &f.BackBitmap->surface() : nullptr;
    case 2:
        return f.ScreenShot.get();
    default:
        return nullptr;
    }
}

FrameDrawing::FrameDrawing(platform::Surface& window, const SaverFields& fields)
    : m_window(window)
    , m_fields(fields)
{
}

void FrameDrawing::PrepareFrame()
{
    m_picture = SpotPicture(m_fields);
}

void FrameDrawing::makeSpot(TPoint position, platform::Region& circle, platform::Region& square, TRect& changed)
{
    // In 64 bits: a position near the end of the int32 range plus a size
    // would wrap around in 32.
    const int64_t left = position.X;
    const int64_t top = position.Y;
    const int64_t size = m_fields.SpotSize;
    const TRect window = m_window.bounds();
    circle.setEllipse(left, top, left + size, top + size, window);
    square.setRectangle(left - kBand, top - kBand, left + size + kBand, top + size + kBand, window);
    changed = clipped(left - kBand, top - kBand, left + size + kBand, top + size + kBand, window);
}

void FrameDrawing::Spot1Moved()
{
    makeSpot(m_fields.Spot1Pos, m_circle1, m_square1, m_changed[0]);
}

void FrameDrawing::Spot2Moved()
{
    makeSpot(m_fields.Spot2Pos, m_circle2, m_square2, m_changed[1]);
}

void FrameDrawing::DrawSpots()
{
    // The black region is (band 1 ∪ band 2) − circle 1 − circle 2, where a
    // band is its widened square less its circle. That is the same set as
    // (square 1 ∪ square 2) − (circle 1 ∪ circle 2), which needs one
    // combination less and gives the clip region on the way.
    m_circle1.unite(m_circle2);
    m_square1.unite(m_square2);
    m_square1.subtract(m_circle1);
    platform::FillRegion(m_window, m_square1, platform::kBlackPixel);
    if (m_picture)
        platform::CopyThroughRegion(m_window, *m_picture, m_circle1);
}

void FrameDrawing::ReleaseFrame()
{
    m_picture = nullptr;
}
