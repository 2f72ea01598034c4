/*
 * Makes one wl_buffer whose pixels live in a memfd mapped into this process, so rows written
 * through row() are what the compositor reads. The constructor checks the size, then sizes, maps
 * and hands the memory over through a pool; the destructor undoes this in reverse.
 */
#include "platform/wayland/shm_buffer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

ShmBuffer::ShmBuffer(wl_shm* shm, int32_t width, int32_t height, int32_t stride, uint32_t format)
    : m_width(width)
    , m_height(height)
    , m_stride(stride)
    , m_format(format)
{
    // Rejects any size whose byte count would not fit the pool's int32 size; 1920x1080 at stride
    // 7680 needs 8,294,400 bytes, well inside.
    if (width <= 0 || height <= 0 || stride < width * 4 || int64_t(stride) * height > INT32_MAX)
        throw std::runtime_error(
            "a shared buffer of " + std::to_string(width) + "x" + std::to_string(height) + " pixels cannot be made");
    m_size = size_t(stride) * size_t(height);
    m_fd = memfd_create("lumero32-shm", MFD_CLOEXEC);
    if (m_fd < 0 || ftruncate(m_fd, off_t(m_size)) != 0) {
        const std::string reason = std::strerror(errno);
        if (m_fd >= 0)
            close(m_fd);
        throw std::runtime_error("no shared memory for a buffer: " + reason);
    }
    m_memory = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (m_memory == MAP_FAILED) {
        const std::string reason = std::strerror(errno);
        close(m_fd);
        throw std::runtime_error("no shared memory for a buffer: " + reason);
    }
    Owned<wl_shm_pool> pool(wl_shm_create_pool(shm, m_fd, int32_t(m_size)));
    m_buffer.reset(wl_shm_pool_create_buffer(pool.get(), 0, width, height, stride, format));
}

ShmBuffer::~ShmBuffer()
{
    // The buffer goes before the memory it names is unmapped.
    m_buffer.reset();
    munmap(m_memory, m_size);
    close(m_fd);
}

} // namespace platform::wayland
