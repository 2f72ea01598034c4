/*
 * Shared by both copy protocols: turns a finished shared-memory copy into opaque pixels, and waits
 * for a set of copies to settle into pictures.
 */
#include "platform/wayland/output_copy.h"

#include <algorithm>

namespace platform::wayland {

bool IsReadableShmFormat(uint32_t format)
{
    return format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ABGR8888
        || format == WL_SHM_FORMAT_XBGR8888;
}

Surface PixelsOfShmBuffer(const ShmBuffer& buffer, bool yInverted)
{
    // Formats with red in the low byte go through PixelFromColour; the others already match our
    // pixel layout and only get the alpha byte set, which makes an X format's undefined top byte
    // opaque.
    const bool redFirst = buffer.format() == WL_SHM_FORMAT_ABGR8888 || buffer.format() == WL_SHM_FORMAT_XBGR8888;
    Surface pixels(buffer.width(), buffer.height());
    for (int32_t y = 0; y < buffer.height(); ++y) {
        // With yInverted, output row y comes from buffer row height - 1 - y: for a height of 1080,
        // row 0 comes from row 1079.
        const auto* from = reinterpret_cast<const uint32_t*>(buffer.row(yInverted ? buffer.height() - 1 - y : y));
        uint32_t* to = pixels.row(y);
        for (int32_t x = 0; x < buffer.width(); ++x) {
            const uint32_t word = from[x];
            to[x] = redFirst ? PixelFromColour(word) : (word | OpaqueBlack);
        }
    }
    return pixels;
}

std::optional<std::vector<OutputPicture>> AwaitOutputCopies(
    WaylandConnection& connection, const std::vector<const OutputCopy*>& copies, std::chrono::milliseconds timeout)
{
    const auto settled = [&] {
        return std::none_of(copies.begin(), copies.end(),
            [](const OutputCopy* copy) { return copy->state == OutputCopy::State::Waiting; });
    };
    // A timeout or a failed dispatch gives nullopt, even where some copies are ready.
    if (!connection.dispatchUntil(settled, timeout))
        return std::nullopt;
    std::vector<OutputPicture> pictures;
    for (const OutputCopy* copy : copies) {
        // One failed copy fails them all.
        if (copy->state != OutputCopy::State::Ready)
            return std::nullopt;
        pictures.push_back({ copy->place, PixelsOfShmBuffer(*copy->buffer, copy->yInverted) });
    }
    return pictures;
}

} // namespace platform::wayland
