#pragma once

// What a test needs to know of the sanitizer it runs under (the sanitizer
// runs of the test command).

#include <gtest/gtest.h>

// AddressSanitizer and ThreadSanitizer map shadow memory of terabytes at
// start, and their runtimes read the process's maps from /proc.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool UnderShadowMemorySanitizer = true;
#else
inline constexpr bool UnderShadowMemorySanitizer = false;
#endif

// A test that takes away what the sanitizer's runtime needs (/proc, say)
// cannot run under it: it is skipped there, with the reason given.
#define LUMERO_SKIP_UNDER_SHADOW_MEMORY_SANITIZER_BECAUSE(reason)                                                      \
    do {                                                                                                               \
        if (UnderShadowMemorySanitizer)                                                                                \
            GTEST_SKIP() << reason;                                                                                    \
    } while (false)

// A test that limits the address space cannot run under a sanitizer whose
// shadow memory takes terabytes of it: such a test is skipped there, and says
// why.
#define LUMERO_SKIP_UNDER_SHADOW_MEMORY_SANITIZER()                                                                    \
    do {                                                                                                               \
        if (UnderShadowMemorySanitizer)                                                                                \
            GTEST_SKIP() << "limits the address space, which the sanitizer's shadow memory needs";                     \
    } while (false)
