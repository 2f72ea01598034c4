#include "platform/raster/pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

    // A picture of the screen takes thousands of small pages, each a fault
    // when first written; in huge pages it takes a handful.
    constexpr size_t HugePage = size_t(2) << 20;

    constexpr size_t roundUp(size_t value, size_t step) { return (value + step - 1) / step * step; }

    // Under the address sanitizer the allocator's own memory is checked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool OwnMappings = false;
#else
    constexpr bool OwnMappings = true;
#endif

    bool mapped(size_t bytes) { return OwnMappings && bytes >= HugePage; }

    size_t smallPage()
    {
        static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        return page;
    }

} // namespace

// The picture is kept to its small pages: only the huge pages it fills whole
// are asked for as huge, since a huge page at its end would hold up to 2 MB
// of nothing, resident as soon as the last row is written.
void* AllocatePixelMemory(size_t bytes)
{
    if (!mapped(bytes))
        return ::operator new(bytes);
    const size_t length = roundUp(bytes, smallPage());
    // One huge page more than needed, so that a start on a huge page's
    // boundary lies inside; the rest is given back at once.
    void* reserved = ::mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(reserved);
    const uintptr_t aligned = roundUp(start, HugePage);
    if (aligned > start)
        ::munmap(reserved, aligned - start);
    if (const size_t tail = start + length + HugePage - (aligned + length); tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only advice: without huge pages the memory is the same, in small pages.
    ::madvise(reinterpret_cast<void*>(aligned), bytes / HugePage * HugePage, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void FreePixelMemory(void* memory, size_t bytes) noexcept
{
    if (!memory)
        return;
    if (!mapped(bytes)) {
        ::operator delete(memory);
        return;
    }
    ::munmap(memory, roundUp(bytes, smallPage()));
}

} // namespace platform
