/*
 * Draws frames into the canvas surface from the picture surface. present first resizes the canvas,
 * then blackens the frame's rectangles and copies the picture through each spot's circle;
 * presentChanges applies only a change's black and picture rectangles. Every copy is cut to the
 * area that both canvas and picture cover, so neither is read or written past its size. For
 * circles no larger than MaxKeptCircle, the bands are worked out once per size, relative to the
 * square's corner, and shifted for each spot; larger circles are worked out again at each spot,
 * given that area as their limit.
 */
#include "platform/raster/software_presenter.h"

#include "platform/raster/blit.h"
#include "platform/raster/circle_bands.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

    // The rows of `band`, moved by (dx, dy) and cut to `limit`, copied from the
    // picture into the canvas.
    void copyBand(
        Surface& canvas, const Surface& picture, const TRect& band, int64_t dx, int64_t dy, const TRect& limit)
    {
        // The band is shifted first and cut afterwards, so a band partly off the limit keeps its
        // visible part; the bounds are 64-bit, so adding a large offset cannot overflow.
        const int64_t left = std::max<int64_t>(band.Left + dx, limit.Left);
        const int64_t right = std::min<int64_t>(band.Right + dx, limit.Right);
        const int64_t top = std::max<int64_t>(band.Top + dy, limit.Top);
        const int64_t bottom = std::min<int64_t>(band.Bottom + dy, limit.Bottom);
        // An empty column range returns here, while an empty row range just runs the loop zero
        // times.
        if (left >= right)
            return;
        const size_t bytes = size_t(right - left) * sizeof(uint32_t);
        for (int64_t y = top; y < bottom; ++y)
            std::memcpy(canvas.row(int32_t(y)) + left, picture.row(int32_t(y)) + left, bytes);
    }

    // Black over the rectangle cut to the canvas. The bands beside a spot are
    // many short runs, which FillPixels writes two pixels at a time.
    void fillBlack(Surface& canvas, const TRect& rect)
    {
        // Only left, right and bottom are cut here; the top is cut to 0 in the loop header.
        const int32_t left = std::max(rect.Left, 0);
        const int32_t right = std::min(rect.Right, canvas.width());
        const int32_t bottom = std::min(rect.Bottom, canvas.height());
        if (left >= right)
            return;
        for (int32_t y = std::max(rect.Top, 0); y < bottom; ++y)
            FillPixels(canvas.row(y) + left, size_t(right - left), OpaqueBlack);
    }

} // namespace

void SoftwarePresenter::setPicture(Surface picture) { m_picture = std::move(picture); }

void SoftwarePresenter::paintBlack(const TRect& rect) { fillBlack(m_canvas, rect); }

void SoftwarePresenter::resize(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // The canvas is reallocated only when its size changes, so a same-size canvas keeps the pixels
    // already drawn, which presentChanges depends on to turn one frame into the next.
    if (m_canvas.width() != width || m_canvas.height() != height)
        m_canvas = Surface(width, height, OpaqueBlack);
}

void SoftwarePresenter::fitPictureTo(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Otherwise the overlap is copied row by row into a black surface of the new size. For
    // example, 100x50 fitted to 80x60 keeps columns 0 to 79 of rows 0 to 49, and rows 50 to 59
    // stay black.
    if (m_picture.isEmpty() || (m_picture.width() == width && m_picture.height() == height))
        return;
    Surface fitted(width, height, OpaqueBlack);
    const int32_t columns = std::min(width, m_picture.width());
    for (int32_t y = 0; y < std::min(height, m_picture.height()); ++y)
        std::memcpy(fitted.row(y), m_picture.row(y), size_t(columns) * sizeof(uint32_t));
    m_picture = std::move(fitted);
}

void SoftwarePresenter::present(const Frame& frame)
{
    resize(frame.width, frame.height);
    for (const TRect& r : frame.black)
        fillBlack(m_canvas, r);
    // With no positive spot size or no picture, the frame is only its black rectangles.
    if (frame.spotSize <= 0 || m_picture.isEmpty())
        return;
    for (TPoint corner : frame.spots)
        copyThroughCircle(corner, frame.spotSize);
}

void SoftwarePresenter::presentChanges(std::span<const TRect> black, std::span<const TRect> fromPicture)
{
    for (const TRect& r : black)
        fillBlack(m_canvas, r);
    // The limit is cut to both canvas and picture, since either may be the smaller one.
    const TRect limit { 0, 0, std::min(m_canvas.width(), m_picture.width()),
        std::min(m_canvas.height(), m_picture.height()) };
    for (const TRect& r : fromPicture)
        copyBand(m_canvas, m_picture, r, 0, 0, limit);
}

void SoftwarePresenter::copyThroughCircle(TPoint corner, int32_t size)
{
    const TRect limit { 0, 0, std::min(m_canvas.width(), m_picture.width()),
        std::min(m_canvas.height(), m_picture.height()) };
    if (size > MaxKeptCircle) {
        CircleBands(corner.X, corner.Y, size, limit, m_largeCircle);
        for (const TRect& band : m_largeCircle)
            copyBand(m_canvas, m_picture, band, 0, 0, limit);
        return;
    }
    // The kept bands are rebuilt only when the size changes, inside the square from 0 to size, so
    // they can be shifted to any corner.
    if (m_keptSize != size) {
        CircleBands(0, 0, size, TRect { 0, 0, size, size }, m_keptCircle);
        m_keptSize = size;
    }
    // A square wholly outside the limit shows nothing.
    const int64_t x = corner.X, y = corner.Y;
    // With 64-bit x and y, x + size cannot overflow. For example, corner x = -10 with size 8 gives
    // x + size = -2, so the whole square lies left of the canvas.
    if (x >= limit.Right || y >= limit.Bottom || x + size <= 0 || y + size <= 0)
        return;
    for (const TRect& band : m_keptCircle)
        copyBand(m_canvas, m_picture, band, x, y, limit);
}

} // namespace platform
