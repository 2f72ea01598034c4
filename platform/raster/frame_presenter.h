#pragma once

#include "common/types.h"

#include <cstdint>
#include <span>

namespace platform {

class Surface;

// One frame of the saver, as the core describes it for whatever shows it.
// The spot is the circle inscribed in its square (CircleBands gives its
// pixels); the picture shows through it, picture pixel (x, y) at window pixel
// (x, y). Painting `black` black and then the picture through every spot's
// circle turns the last frame's window into this one.
struct Frame {
    // The window's size that the frame was worked out for.
    int32_t width = 0;
    int32_t height = 0;
    // Rectangles inside the window that do not overlap, in row order; none of
    // them touches a spot's circle.
    std::span<const TRect> black;
    // The top-left corner of each spot's square, and the square's side.
    std::span<const TPoint> spots;
    int32_t spotSize = 0;
    // Every pixel that the frame may change lies in these, cut to the window;
    // they may be empty and may overlap. For presenters that send pixels.
    std::span<const TRect> changed;
};

// Puts frames on a window in its own best way: a window system that can keep
// the picture draws the frame itself, others draw it in memory and send the
// changed pixels. One presenter owns the picture for a window's whole life.
class FramePresenter {
public:
    virtual ~FramePresenter() = default;

    // The picture that the spots show from now on; the presenter owns it. An
    // empty picture leaves the spots black.
    virtual void setPicture(Surface picture) = 0;

    // The same for a picture of this size that repeats `tile` over it (see
    // tile.h), white for an empty tile. A presenter whose window system keeps
    // the picture builds it there from the tile; this one makes it here.
    virtual void setTiledPicture(const Surface& tile, int32_t width, int32_t height);

    // Black over part of the window: what the window shows when it has to be
    // painted again, until the next frame.
    virtual void paintBlack(const TRect& rect) = 0;

    virtual void present(const Frame& frame) = 0;
};

// How frames reach the window: the window system draws them from the picture
// it keeps (Server), or they are drawn here and sent, through memory shared
// with the display server where it offers it (Client) or not
// (ClientWithoutSharedMemory). The environment variable LUMERO_CLIENT_FRAMES
// chooses: unset, empty or 0 means Server, "noshm" the last, any other value
// Client, so that every way can be tried on any display.
enum class FramePath { Server, Client, ClientWithoutSharedMemory };
FramePath FramePathFromEnvironment();

} // namespace platform
