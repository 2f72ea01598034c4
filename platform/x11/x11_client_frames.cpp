#include "platform/x11/x11_client_frames.h"

#include "platform/raster/frame_presenter.h"
#include "platform/raster/surface.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform {

X11ClientFrames::X11ClientFrames(const X11FrameTarget& target, bool sharedMemory)
    : m_target(target)
    , m_shmTried(!sharedMemory)
{
}

X11ClientFrames::~X11ClientFrames()
{
    waitForShm();
    m_shm.release();
}

void X11ClientFrames::setPicture(Surface picture)
{
    forgetLastFrame();
    m_software.setPicture(std::move(picture));
}

void X11ClientFrames::fitPictureTo(int32_t width, int32_t height)
{
    forgetLastFrame();
    m_software.fitPictureTo(width, height);
}

void X11ClientFrames::paintBlack(const TRect& rect)
{
    forgetLastFrame();
    m_software.paintBlack(rect);
}

void X11ClientFrames::present(const Frame& frame)
{
    const Surface& canvas = m_software.canvas();
    const bool sameShape = m_lastShown && frame.spotSize > 0 && frame.spotSize == m_lastSize
        && frame.width == canvas.width() && frame.height == canvas.height() && frame.spots.size() == m_lastSpots.size();
    if (sameShape) {
        const TRect window { 0, 0, frame.width, frame.height };
        m_changes.update(m_lastSpots, frame.spots, frame.spotSize, window);
        m_software.presentChanges(m_changes.uncovered(), m_changes.covered());
        // Every changed pixel lies in the old or the new circle of a spot
        // that moved. Corners near the ends of the range are cut to the
        // window in 64 bits.
        m_moved.clear();
        for (size_t i = 0; i < frame.spots.size(); ++i) {
            const TPoint a = m_lastSpots[i], b = frame.spots[i];
            if (a.X == b.X && a.Y == b.Y)
                continue;
            const int64_t size = frame.spotSize;
            const auto cut
                = [](int64_t v, int32_t low, int32_t high) { return int32_t(std::clamp<int64_t>(v, low, high)); };
            const TRect box { cut(std::min(a.X, b.X), 0, frame.width), cut(std::min(a.Y, b.Y), 0, frame.height),
                cut(std::max<int64_t>(a.X, b.X) + size, 0, frame.width),
                cut(std::max<int64_t>(a.Y, b.Y) + size, 0, frame.height) };
            if (!box.isEmpty())
                m_moved.push_back(box);
        }
        send(m_moved);
    } else {
        m_software.present(frame);
        send(frame.changed);
    }
    m_lastShown = frame.spotSize > 0;
    m_lastSpots.assign(frame.spots.begin(), frame.spots.end());
    m_lastSize = frame.spotSize;
}

// The XImage only describes the canvas's pixels; it is made again when the
// canvas has been replaced.
bool X11ClientFrames::wrap(const Surface& canvas)
{
    if (m_image && m_imagePixels == canvas.data() && m_image->width == canvas.width()
        && m_image->height == canvas.height())
        return true;
    m_image = m_target.describe(canvas);
    m_imagePixels = m_image ? canvas.data() : nullptr;
    return m_image != nullptr;
}

// A segment of at least `bytes`; false when shared memory cannot be used.
bool X11ClientFrames::prepareShm(size_t bytes)
{
    if (!m_shmTried) {
        m_shmTried = true;
        m_shmUsable = XShmQueryExtension(m_target.dpy);
        m_shmCompletion = XShmGetEventBase(m_target.dpy) + ShmCompletion;
    }
    if (!m_shmUsable)
        return false;
    if (m_shm.image() && m_shm.bytes() >= bytes)
        return true;
    waitForShm();
    m_shmUsable = m_shm.attach(m_target.dpy, m_target.visual, m_target.depth, bytes);
    return m_shmUsable;
}

Bool X11ClientFrames::isCompletion(Display*, XEvent* event, XPointer self)
{
    return event->type == reinterpret_cast<X11ClientFrames*>(self)->m_shmCompletion;
}

// The server reads the segment when it carries out the request; it must
// have done so before the segment is written again.
void X11ClientFrames::waitForShm()
{
    if (!m_shmInFlight)
        return;
    XEvent event;
    XIfEvent(m_target.dpy, &event, isCompletion, reinterpret_cast<XPointer>(this));
    m_shmInFlight = false;
}

void X11ClientFrames::sendShared(const Surface& canvas, const TRect* rects, size_t count)
{
    waitForShm();
    size_t offset = 0;
    size_t last = count;
    for (size_t i = 0; i < count; ++i)
        if (!rects[i].isEmpty())
            last = i;
    XImage* shared = m_shm.image();
    for (size_t i = 0; i < count; ++i) {
        const TRect& r = rects[i];
        if (r.isEmpty())
            continue;
        const int32_t w = r.width();
        char* base = m_shm.memory() + offset;
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            std::memcpy(base + size_t(y - r.Top) * size_t(w) * 4, canvas.row(y) + r.Left, size_t(w) * 4);
        shared->width = w;
        shared->height = r.height();
        shared->bytes_per_line = w * 4;
        shared->data = base;
        bool notify = i == last;
        XShmPutImage(m_target.dpy, m_target.window, m_target.gc, shared, 0, 0, r.Left, r.Top, unsigned(w),
            unsigned(r.height()), notify);
        m_shmInFlight |= notify;
        offset += size_t(w) * size_t(r.height()) * 4;
    }
}

// The canvas's changed rectangles, cut to it, a few at a time; a frame has two.
void X11ClientFrames::send(std::span<const TRect> rects)
{
    const Surface& canvas = m_software.canvas();
    for (size_t first = 0; first < rects.size();) {
        TRect cut[4];
        size_t n = 0;
        size_t bytes = 0;
        for (; first < rects.size() && n < std::size(cut); ++first) {
            const TRect& r = rects[first];
            TRect c { std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, canvas.width()),
                std::min(r.Bottom, canvas.height()) };
            if (c.isEmpty())
                continue;
            cut[n++] = c;
            bytes += size_t(c.width()) * size_t(c.height()) * 4;
        }
        if (n > 0 && prepareShm(bytes)) {
            sendShared(canvas, cut, n);
        } else if (n > 0 && wrap(canvas)) {
            // No error trap here: it would cost a round trip every frame.
            // Errors on our connection are recorded, never fatal.
            for (size_t i = 0; i < n; ++i)
                XPutImage(m_target.dpy, m_target.window, m_target.gc, m_image.get(), cut[i].Left, cut[i].Top,
                    cut[i].Left, cut[i].Top, unsigned(cut[i].width()), unsigned(cut[i].height()));
        }
    }
}

} // namespace platform
