#pragma once

#include "platform/raster/surface.h"
#include "saver/render/render_options.h"

// Builds the background picture the way the saver window's creation does,
// places the spots, runs the frames on a black window of the screen's size,
// and returns the last frame or the contact sheet. Picture errors come as
// PlatformError with the saver's own texts.
platform::Surface RenderFrames(const RenderOptions& options);
