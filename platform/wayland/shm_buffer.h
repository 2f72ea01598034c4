#pragma once

#include "platform/wayland/wayland_proxy.h"

#include <cstddef>
#include <cstdint>

namespace platform::wayland {

// A wl_buffer over memory shared with the compositor (an anonymous memfd),
// unmapped and closed when it goes.
class ShmBuffer {
public:
    // Throws std::runtime_error when the memory cannot be had.
    ShmBuffer(wl_shm* shm, int32_t width, int32_t height, int32_t stride, uint32_t format);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return m_buffer.get(); }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t stride() const { return m_stride; }
    uint32_t format() const { return m_format; }
    const uint8_t* row(int32_t y) const { return static_cast<const uint8_t*>(m_memory) + int64_t(y) * m_stride; }
    uint8_t* row(int32_t y) { return static_cast<uint8_t*>(m_memory) + int64_t(y) * m_stride; }

private:
    int32_t m_width;
    int32_t m_height;
    int32_t m_stride;
    uint32_t m_format;
    size_t m_size = 0;
    int m_fd = -1;
    void* m_memory = nullptr;
    Owned<wl_buffer> m_buffer;
};

} // namespace platform::wayland
