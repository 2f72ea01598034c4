#pragma once

// Where the pixels of surfaces live. A picture as large as the screen is
// written whole once when the saver starts, so how the system hands out its
// memory shows in the start-up time: each platform gives it in its own best
// way (on Linux in huge pages where it can).

#include <cstddef>
#include <new>
#include <utility>

namespace platform {

// Throws std::bad_alloc when the memory cannot be had.
void* AllocatePixelMemory(size_t bytes);
void FreePixelMemory(void* memory, size_t bytes) noexcept;

template <typename T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <typename U> PixelAllocator(const PixelAllocator<U>&) noexcept { }
    T* allocate(size_t count)
    {
        if (count > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(AllocatePixelMemory(count * sizeof(T)));
    }
    void deallocate(T* memory, size_t count) noexcept { FreePixelMemory(memory, count * sizeof(T)); }
    // A pixel made without a value is left as the memory has it, so that a
    // picture about to be drawn over whole is not written twice.
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <typename U> bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

} // namespace platform
