#pragma once

#include "platform/raster/frame_presenter.h"
#include "platform/raster/surface.h"

#include <span>
#include <vector>

namespace platform {

// Draws frames into a surface in memory, the canvas: black over the frame's
// rectangles, then the picture through each spot's circle, cut to the canvas
// and to the picture. The renderer and the tests read the canvas; a window
// without drawing of its own sends the frame's changed rectangles of it.
//
// The circle of one size is worked out once and moved from spot to spot, so
// once running a frame allocates nothing.
class SoftwarePresenter : public FramePresenter {
public:
    SoftwarePresenter() = default;
    SoftwarePresenter(const SoftwarePresenter&) = delete;
    SoftwarePresenter& operator=(const SoftwarePresenter&) = delete;

    void setPicture(Surface picture) override;
    void paintBlack(const TRect& rect) override;
    // The canvas takes the frame's size first, all black, when it has another.
    void present(const Frame& frame) override;

    // On a canvas that shows a frame exactly: these rectangles black, then
    // these from the picture (SpotChanges gives both), which turns it into
    // the next frame while touching only the pixels that change.
    void presentChanges(std::span<const TRect> black, std::span<const TRect> fromPicture);

    // Makes the canvas this size, all black, unless it has it already.
    void resize(int32_t width, int32_t height);

    // The picture takes this size, each of its pixels staying where it is;
    // where it grows it is black. An empty picture stays empty.
    void fitPictureTo(int32_t width, int32_t height);

    const Surface& canvas() const { return m_canvas; }
    const Surface& picture() const { return m_picture; }

private:
    void copyThroughCircle(TPoint corner, int32_t size);

    Surface m_canvas;
    Surface m_picture;
    int32_t m_keptSize = -1;
    std::vector<TRect> m_keptCircle; // relative to the square's corner
    std::vector<TRect> m_largeCircle;
};

} // namespace platform
