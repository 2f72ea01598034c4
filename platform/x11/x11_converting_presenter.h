#pragma once

#include "platform/raster/frame_presenter.h"

#include <cstdint>
#include <memory>

namespace platform {

// Frames for a window whose visual does not take our pixels as they are (a
// 16-bit screen): drawn in memory by the shared software presenter, and each
// changed rectangle converted to the window's pixel layout and sent.
class X11ConvertingPresenter : public FramePresenter {
public:
    // The picture takes this size, each of its pixels staying where it is;
    // where it grows it is black.
    virtual void fitPictureTo(int32_t width, int32_t height) = 0;
};

std::unique_ptr<X11ConvertingPresenter> CreateX11ConvertingPresenter(uint32_t window);

} // namespace platform
