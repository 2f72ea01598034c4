#pragma once

// Include only from .cpp files of platform/x11.

#include "platform/raster/software_presenter.h"
#include "platform/raster/spot_changes.h"
#include "platform/x11/x11_frame_target.h"
#include "platform/x11/x11_shared_segment.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct Frame;
class Surface;

// Frames drawn here, on a server that does not keep the picture: the shared
// software presenter draws each frame in memory and its changed rectangles
// are sent, through memory shared with the server (MIT-SHM) where it offers
// it, else as plain images. As on the server, a frame after one drawn here
// changes only the crescents that the spots leave and reach, and sends for
// each spot that moved the square that holds both its places.
class X11ClientFrames {
public:
    // `sharedMemory` false leaves MIT-SHM aside even where the server has it.
    X11ClientFrames(const X11FrameTarget& target, bool sharedMemory);
    ~X11ClientFrames();
    X11ClientFrames(const X11ClientFrames&) = delete;
    X11ClientFrames& operator=(const X11ClientFrames&) = delete;

    void setPicture(Surface picture);
    void fitPictureTo(int32_t width, int32_t height);
    // The canvas is black there; the window is painted by the caller.
    void paintBlack(const TRect& rect);
    void present(const Frame& frame);

private:
    bool wrap(const Surface& canvas);
    bool prepareShm(size_t bytes);
    static Bool isCompletion(Display*, XEvent* event, XPointer self);
    void waitForShm();
    void sendShared(const Surface& canvas, const TRect* rects, size_t count);
    void send(std::span<const TRect> rects);

    void forgetLastFrame() { m_lastShown = false; }

    const X11FrameTarget& m_target;
    SoftwarePresenter m_software;
    // The frame that the canvas and the window show exactly, when they do.
    bool m_lastShown = false;
    std::vector<TPoint> m_lastSpots;
    int32_t m_lastSize = 0;
    SpotChanges m_changes;
    std::vector<TRect> m_moved;
    // The canvas described as an XImage, without a copy of its pixels.
    X11Image m_image;
    const void* m_imagePixels = nullptr;
    // Shared memory: the changed rectangles, packed.
    bool m_shmTried = false;
    bool m_shmUsable = false;
    SharedSegment m_shm;
    int m_shmCompletion = 0;
    bool m_shmInFlight = false;
};

} // namespace platform
