#pragma once

#include "platform/raster/frame_presenter.h"

#include <cstdint>
#include <memory>

namespace platform {

// Presents frames on an X window over our own connection, without the
// toolkit's paint machinery, in one of two ways, each a part of its own:
//
//  - the server keeps the picture in a pixmap (uploaded once, built from a
//    tile, or copied from a drawable of the server) and draws the frames from
//    it (X11ServerFrames): no pixels cross the connection after the picture,
//    and a frame changes only the crescents that the spots leave and reach;
//  - otherwise the frames are drawn here and their changed rectangles sent
//    (X11ClientFrames), through memory shared with the server (MIT-SHM)
//    where it offers it, else as plain images.
//
// The second way is taken when the path asks for it, or when the server
// cannot keep a picture of that size.
class X11Presenter : public FramePresenter {
public:
    // nullptr when the window's visual does not take our pixel layout as it is.
    static std::unique_ptr<X11Presenter> create(uint32_t window, FramePath path);
    ~X11Presenter() override;
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    void setPicture(Surface picture) override;
    // Built on the server from the tile, which alone crosses the connection.
    void setTiledPicture(const Surface& tile, int32_t width, int32_t height) override;
    // The picture becomes the rectangle `part` of a drawable of the server
    // (a window, with every window on it, or a pixmap) as it is now: copied
    // on the server where it can be kept there, else read into memory. An
    // empty picture when it cannot be read.
    void setPictureFromDrawable(uint32_t drawable, const TRect& part);
    // The picture takes this size, each of its pixels staying where it is;
    // where it grows it is black. Where the server cannot hold the new size
    // the spots show black.
    void fitPictureTo(int32_t width, int32_t height);
    void paintBlack(const TRect& rect) override;
    // The window is black there already (the server cleared it to its
    // background): as paintBlack, without painting it again.
    void clearedBlack(const TRect& rect);
    void present(const Frame& frame) override;

    // Waits until the server has carried out everything sent so far.
    void sync();

private:
    struct Impl;
    explicit X11Presenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
