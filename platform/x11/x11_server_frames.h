#pragma once

// Include only from .cpp files of platform/x11.

#include "platform/raster/spot_changes.h"
#include "platform/x11/x11_frame_target.h"

#include <cstdint>
#include <vector>

namespace platform {

struct Frame;
class Surface;

// Frames that the server draws from the picture it keeps in a pixmap, its
// one copy of the picture: after the picture no pixels cross the connection.
// A frame after one drawn here changes only what the spots' moves change:
// the crescents that the circles leave are filled black and the crescents
// they reach are filled with the picture as a tile, which lies under the
// window as the picture does. The first frame, and the first
// after anything painted black or a new picture, is drawn whole: the black
// around the spots, then the picture through each circle.
class X11ServerFrames {
public:
    explicit X11ServerFrames(const X11FrameTarget& target);
    X11ServerFrames(const X11ServerFrames&) = delete;
    X11ServerFrames& operator=(const X11ServerFrames&) = delete;

    bool holdsPicture() const { return bool(m_picture); }
    void dropPicture();

    // Each makes the server's picture anew; false, holding none, when the
    // server cannot hold a picture of that size or the copy failed.
    bool takePicture(const Surface& picture);
    // Built on the server by filling the pixmap with the tile, so the tile
    // alone crosses the connection; white for an empty tile.
    bool takeTiledPicture(const Surface& tile, int32_t width, int32_t height);
    // The rectangle `part` of a drawable of the same depth (a window with
    // every window on it, or a pixmap), copied on the server.
    bool takeDrawable(Drawable drawable, const TRect& part);
    // The picture takes this size, each of its pixels staying where it is,
    // black where it grows; none when the server cannot hold the new size.
    void fitPictureTo(int32_t width, int32_t height);

    // The window is black there; the next frame is drawn whole.
    void paintBlack(const TRect& rect);
    // The window was made black somewhere by other means; the next frame is
    // drawn whole.
    void clearedBlack() { forgetLastFrame(); }
    void present(const Frame& frame);

private:
    void presentWhole(const Frame& frame);
    void presentChanges(const Frame& frame, const TRect& window);
    void keepCircle(int32_t size);
    void copyThroughKeptCircle(TPoint corner, int32_t size);
    void copyThroughLargeCircle(TPoint corner, int32_t size, int32_t width, int32_t height);
    void copyThrough(const std::vector<TRect>& rects);
    void forgetLastFrame() { m_lastShown = false; }
    void keep(X11Pixmap picture, int32_t width, int32_t height);

    const X11FrameTarget& m_target;
    X11Gc m_copyGc; // the picture through a clip
    X11Pixmap m_picture;
    TRect m_pictureSize {};
    X11Gc m_tileGc; // fills with the picture as it lies under the window
    std::vector<TRect> m_cut;
    int32_t m_clipSize = -1; // the circle whose clip m_copyGc holds, -1 for none
    std::vector<TRect> m_bands;
    std::vector<XRectangle> m_clip;

    // The frame that the window shows exactly, when it does.
    bool m_lastShown = false;
    std::vector<TPoint> m_lastSpots;
    int32_t m_lastSize = 0;
    int32_t m_lastWidth = 0;
    int32_t m_lastHeight = 0;
    SpotChanges m_changes;
};

} // namespace platform
