#pragma once

#include "platform/raster/surface.h"
#include "platform/wayland/output_layout.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/wayland_connection.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform::wayland {

// Whether a copy in this shared-memory format can be read: 32-bit words,
// little-endian, either 0xXXRRGGBB (our pixels' layout) or 0xXXBBGGRR.
bool IsReadableShmFormat(uint32_t format);

// A copy's pixels, opaque, top row first; `yInverted` when the compositor
// wrote the bottom row first.
Surface PixelsOfShmBuffer(const ShmBuffer& buffer, bool yInverted);

// One output's copy into shared memory, whichever protocol takes it: its
// listeners fill this in as the compositor answers.
struct OutputCopy {
    enum class State { Waiting, Ready, Failed };

    OutputPlace place;
    wl_shm* shm = nullptr;
    std::unique_ptr<ShmBuffer> buffer;
    bool yInverted = false;
    State state = State::Waiting;
};

// Handles the compositor's events until every copy is ready or has failed, at
// most `timeout`. Their pictures when all are ready, else nullopt.
std::optional<std::vector<OutputPicture>> AwaitOutputCopies(
    WaylandConnection& connection, const std::vector<const OutputCopy*>& copies, std::chrono::milliseconds timeout);

} // namespace platform::wayland
