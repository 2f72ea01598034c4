#pragma once

// GDI pieces of the saver's frames: the picture held in a memory device
// context, regions made of our own rectangles, and the presenter that draws
// frames with them.

#include "common/types.h"
#include "platform/raster/frame_presenter.h"
#include "platform/raster/software_presenter.h"
#include "platform/win32/gdi_handles.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace win32 {

// A picture of 32-bit pixels (0xFFRRGGBB, rows top to bottom, no padding:
// the layout of platform::Surface) in a DIB section, selected into a memory
// device context to copy from.
class HeldPicture {
public:
    // nullptr when GDI cannot make a picture of this size.
    static std::unique_ptr<HeldPicture> create(int32_t width, int32_t height);
    ~HeldPicture();
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;

    // The virtual screen as it is now, with every window on it; nullptr when
    // GDI cannot make a picture of its size.
    static std::unique_ptr<HeldPicture> fromScreen();

    HDC dc() const { return m_dc.get(); }
    uint32_t* pixels() const { return m_pixels; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

private:
    HeldPicture() = default;
    MemoryDc m_dc;
    GdiBitmap m_bitmap;
    HGDIOBJ m_previous = nullptr;
    uint32_t* m_pixels = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// A region holding these rectangles; none when there are none. `scratch`
// holds the region's data on the way, kept by the caller so that a region
// made every frame allocates nothing once it has grown.
GdiRegion RegionFromRects(std::span<const TRect> rects, std::vector<char>& scratch);

// The clip through which a spot's square is copied: its circle, cut to the
// window. The circle of one size is kept as a region and moved from spot to
// spot; it is made again only when the size changes. A circle larger than
// platform::MaxKeptCircle is made each time from its rows inside the window.
class SpotClip {
public:
    // Makes the circle in the square of `size` at `corner` the device
    // context's clip and gives the part of the square inside `window`, or
    // false, with the clip unchanged, when none of the circle is inside.
    bool select(HDC dc, TPoint corner, int32_t size, const TRect& window, RECT& box);

private:
    GdiRegion m_kept;
    int32_t m_keptSize = -1;
    TPoint m_keptAt {};
    std::vector<TRect> m_bands;
    std::vector<char> m_scratch;
};

// Draws frames on a window with GDI. Where GDI can hold the picture, a frame
// is one black region filled and the picture copied through each spot's
// circle; otherwise (or when the path asks for it) the shared software
// presenter draws it in memory and its changed rectangles are copied to the
// window.
class GdiPresenter : public platform::FramePresenter {
public:
    // `windowDc` is the window's own device context, for its whole life.
    GdiPresenter(HDC windowDc, platform::FramePath path);

    void setPicture(platform::Surface picture) override;
    // The picture becomes the whole screen as it is now.
    void setPictureFromScreen();
    void paintBlack(const TRect& rect) override;
    void present(const platform::Frame& frame) override;

    // While the window paints, its paint's device context is the one to draw on.
    void setPaintDc(HDC paintDc) { m_paintDc = paintDc; }

private:
    HDC dc() const { return m_paintDc ? m_paintDc : m_windowDc; }
    void presentHeld(const platform::Frame& frame);
    void send(std::span<const TRect> rects);

    HDC m_windowDc;
    HDC m_paintDc = nullptr;
    platform::FramePath m_path;
    std::unique_ptr<HeldPicture> m_picture;
    platform::SoftwarePresenter m_software;
    std::vector<char> m_regionScratch;
    SpotClip m_spotClip;
};

} // namespace win32
