#pragma once

#include "common/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class Surface;

// Draws an X window on our own connection, without the toolkit's paint
// machinery, in one of two ways:
//
//  - the server holds the picture: it is uploaded once (or copied from a
//    drawable on the server) into a pixmap, and a frame is a fill of black
//    rectangles and a copy of the pixmap through each spot's circle, so no
//    pixels cross the connection after the upload;
//  - otherwise a canvas is drawn here and its changed rectangles are sent,
//    through shared memory (MIT-SHM) where the server offers it, else as
//    plain images.
//
// LUMERO_CLIENT_FRAMES=1 in the environment refuses the server's picture, so
// the second way can be chosen and tested on any server; LUMERO_CLIENT_FRAMES=
// noshm also leaves shared memory aside.
class X11Presenter {
public:
    // nullptr when the window's visual does not take our pixel layout as it is.
    static std::unique_ptr<X11Presenter> Create(uint32_t window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Puts the picture into a pixmap of the server. False, with nothing held,
    // when the server refuses the pixmap or client frames are forced.
    bool UploadPicture(const Surface& picture);
    // The same from a drawable of the server as it is now (0: the root window,
    // with every window on it), width x height from its top-left corner; the
    // copy is complete on the server when this returns.
    bool CopyPicture(uint32_t drawable, const TRect& part);
    bool HoldsPicture() const;

    // Black over these rectangles of the window.
    void FillBlack(const TRect* rects, size_t count);

    // A frame of the server's picture: black over the rectangles, then the
    // picture through the circle of each square whose top-left corner is given,
    // picture pixel (x, y) to window pixel (x, y). The circle is the one that
    // platform::EllipseRow gives; its clip is made once for each size.
    // The window's size bounds the rows of a circle too large to keep.
    void DrawFrame(std::span<const TRect> black, std::span<const TPoint> spots, int32_t size, int32_t windowWidth,
        int32_t windowHeight);

    // Sends these rectangles of the canvas.
    void Present(const Surface& canvas, const TRect* rects, size_t count);

    // Waits until the server has carried out everything sent so far.
    void Sync();

private:
    struct Impl;
    explicit X11Presenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
