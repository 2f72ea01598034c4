#pragma once

// Include only from .cpp files of platform/x11.

#include "platform/x11/x11_handles.h"

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

namespace platform {

// A segment of memory shared with the server, attached on both sides, with
// an image that describes it.
class SharedSegment {
public:
    SharedSegment() = default;
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;
    ~SharedSegment() { release(); }

    // Attaches a segment of `bytes`; false, with nothing held, when the
    // server cannot share our memory (one on another machine).
    bool attach(Display* dpy, Visual* visual, int depth, size_t bytes);

    size_t bytes() const { return m_bytes; }
    char* memory() const { return m_info.shmaddr; }
    XImage* image() const { return m_image.get(); }

    // Call once the server no longer reads the segment.
    void release();

private:
    Display* m_dpy = nullptr;
    XShmSegmentInfo m_info {};
    bool m_attached = false;
    X11Image m_image;
    size_t m_bytes = 0;
};

} // namespace platform
