/*
 * Creates, copies and fills pixel surfaces; the constructor and unfilled both throw length_error
 * when SurfaceSizeAllowed refuses the size.
 */
#include "platform/raster/surface.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

bool SurfaceSizeAllowed(int64_t width, int64_t height)
{
    // A negative side is refused, and a zero side is allowed as an empty surface; otherwise each
    // side and the pixel count must stay within MaxSurfacePixels.
    if (width < 0 || height < 0)
        return false;
    if (width == 0 || height == 0)
        return true;
    // Both factors are below 2^32 here, so the product cannot overflow 64 bits.
    return width <= MaxSurfacePixels && height <= MaxSurfacePixels && width * height <= MaxSurfacePixels;
}

Surface::Surface(int32_t width, int32_t height, uint32_t fill)
{
    if (!SurfaceSizeAllowed(width, height))
        throw std::length_error("surface size out of range");
    m_width = width;
    m_height = height;
    m_pixels.assign(size_t(int64_t(width) * height), fill);
}

Surface Surface::unfilled(int32_t width, int32_t height)
{
    if (!SurfaceSizeAllowed(width, height))
        throw std::length_error("surface size out of range");
    Surface made;
    made.m_width = width;
    made.m_height = height;
    // resize value-initialises the new pixels, so they start at zero.
    made.m_pixels.resize(size_t(int64_t(width) * height));
    return made;
}

Surface Surface::clone() const
{
    Surface copy;
    copy.m_width = m_width;
    copy.m_height = m_height;
    copy.m_pixels = m_pixels;
    return copy;
}

void Surface::fill(uint32_t value) { std::fill(m_pixels.begin(), m_pixels.end(), value); }

} // namespace platform
