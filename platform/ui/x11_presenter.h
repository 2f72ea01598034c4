#pragma once

#include "common/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class Surface;

// Sends rectangles of a canvas straight to an X window on our own connection,
// without the toolkit's paint machinery: a frame changes two small squares
// fifty times a second, and this is the cheapest way to put them on screen.
class X11Presenter {
public:
    // nullptr when the window's visual does not take our pixel layout as it is.
    static std::unique_ptr<X11Presenter> Create(uint32_t window);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    void Present(const Surface& canvas, const TRect* rects, size_t count);

private:
    struct Impl;
    explicit X11Presenter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
