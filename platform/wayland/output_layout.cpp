/*
 * Geometry of the output layout in logical pixels: its bounds, its largest scale, and how a
 * logical rectangle maps onto a canvas. ComposeLayoutPicture uses these to draw each output's
 * picture into one surface by nearest-pixel resampling, black where no output lies.
 */
#include "platform/wayland/output_layout.h"

#include <algorithm>

namespace platform {

namespace {

    TRect unite(const TRect& a, const TRect& b)
    {
        return { std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom) };
    }

    // Nearest-pixel sampling of `source` onto `size`, placed at `at` in `target`
    // and clipped to it.
    void placeResampled(Surface& target, const Surface& source, const TRect& at)
    {
        // Besides drawing nothing, this keeps the divisions below from dividing by a zero width or
        // height.
        if (source.isEmpty() || at.isEmpty())
            return;
        // Only the part of `at` inside the target is visited; the source offsets still count from
        // at.Left and at.Top, so a rectangle starting off-canvas is cut, not shifted.
        const int32_t left = std::max(at.Left, 0), right = std::min(at.Right, target.width());
        const int32_t top = std::max(at.Top, 0), bottom = std::min(at.Bottom, target.height());
        for (int32_t y = top; y < bottom; ++y) {
            // 64-bit so the product cannot overflow. For example, a 1080-row source drawn 2160
            // rows high maps offset 1001 to source row 1001 * 1080 / 2160 = 500.
            const int32_t sourceY = int32_t(int64_t(y - at.Top) * source.height() / at.height());
            const uint32_t* from = source.row(sourceY);
            uint32_t* to = target.row(y);
            for (int32_t x = left; x < right; ++x)
                to[x] = from[int64_t(x - at.Left) * source.width() / at.width()];
        }
    }

} // namespace

TRect LayoutBounds(const OutputLayout& layout)
{
    // An empty layout gives the default TRect; otherwise the rectangle takes in every output.
    if (layout.empty())
        return {};
    TRect bounds = layout.front().logical;
    for (const OutputPlace& output : layout)
        bounds = unite(bounds, output.logical);
    return bounds;
}

int32_t LayoutScale(const OutputLayout& layout)
{
    // Starts at 1, so the scale is never below 1, even for an empty layout.
    int32_t scale = 1;
    for (const OutputPlace& output : layout)
        scale = std::max(scale, output.scale);
    return scale;
}

TRect OnCanvas(const TRect& logical, TPoint origin, int32_t scale)
{
    // For example, logical (1920, 0, 3840, 1080) with origin (0, 0) at scale 2 gives (3840, 0,
    // 7680, 2160).
    return { (logical.Left - origin.X) * scale, (logical.Top - origin.Y) * scale, (logical.Right - origin.X) * scale,
        (logical.Bottom - origin.Y) * scale };
}

Surface ComposeLayoutPicture(const std::vector<OutputPicture>& pictures, int32_t scale)
{
    OutputLayout layout;
    for (const OutputPicture& picture : pictures)
        layout.push_back(picture.place);
    const TRect bounds = LayoutBounds(layout);
    // For example, outputs at (-1920, 0, 0, 1080) and (0, 0, 1920, 1080) give bounds 3840 x 1080,
    // and a 3840 x 1080 canvas at scale 1, black where no output is drawn.
    Surface composed(bounds.width() * scale, bounds.height() * scale, OpaqueBlack);
    for (const OutputPicture& picture : pictures)
        placeResampled(composed, picture.pixels, OnCanvas(picture.place.logical, { bounds.Left, bounds.Top }, scale));
    return composed;
}

} // namespace platform
