#pragma once

#include "platform/raster/frame_presenter.h"

#include <cstdint>
#include <memory>

namespace platform {

// Frames for a window whose visual does not take our pixels as they are (a
// 16-bit screen): drawn in memory by the shared software presenter, and each
// changed rectangle converted to the window's pixel layout and sent.
std::unique_ptr<FramePresenter> CreateX11ConvertingPresenter(uint32_t window);

} // namespace platform
