#pragma once

// Owners of the X resources that the Linux pieces make, each freed once, by
// its owner, on the connection it was made on. Include only from .cpp files
// of platform/linux, after any Qt header: Xlib's macros break Qt's.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A server-side resource (a pixmap, a graphics context) and its connection.
template <typename Id, int (*Free)(Display*, Id)> class X11Resource {
public:
    X11Resource() = default;
    X11Resource(Display* dpy, Id id)
        : m_dpy(dpy)
        , m_id(id)
    {
    }
    ~X11Resource() { reset(); }
    X11Resource(X11Resource&& other) noexcept
        : m_dpy(other.m_dpy)
        , m_id(std::exchange(other.m_id, Id {}))
    {
    }
    X11Resource& operator=(X11Resource&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_dpy = other.m_dpy;
            m_id = std::exchange(other.m_id, Id {});
        }
        return *this;
    }
    X11Resource(const X11Resource&) = delete;
    X11Resource& operator=(const X11Resource&) = delete;

    Id get() const { return m_id; }
    explicit operator bool() const { return m_id != Id {}; }
    void reset()
    {
        if (m_id != Id {})
            Free(m_dpy, m_id);
        m_id = Id {};
    }

private:
    Display* m_dpy = nullptr;
    Id m_id {};
};

inline int FreePixmap(Display* dpy, Pixmap pixmap) { return XFreePixmap(dpy, pixmap); }
inline int FreeGc(Display* dpy, GC gc) { return XFreeGC(dpy, gc); }

using X11Pixmap = X11Resource<Pixmap, FreePixmap>;
using X11Gc = X11Resource<GC, FreeGc>;

// An XImage of ours. Where it only describes pixels that belong to someone
// else (a surface, a shared segment), its data pointer is taken away before
// it is destroyed, so that Xlib frees only the description.
struct X11ImageDeleter {
    bool borrowedPixels = true;
    void operator()(XImage* image) const
    {
        if (borrowedPixels)
            image->data = nullptr;
        XDestroyImage(image);
    }
};
using X11Image = std::unique_ptr<XImage, X11ImageDeleter>;

// Memory that Xlib hands out (property values, lists of children, names).
struct X11FreeDeleter {
    void operator()(void* data) const { XFree(data); }
};
template <typename T> using X11Memory = std::unique_ptr<T, X11FreeDeleter>;

// The items of a property of 32-bit format and of this type, at most
// `length`; none when the window lacks it, it has another type or the window
// has gone (the caller traps the error).
std::vector<unsigned long> ReadListProperty(Display* dpy, Window window, Atom property, Atom type, long length);

} // namespace platform
