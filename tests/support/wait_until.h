#pragma once

// Waiting for a thing rather than for time: a test polls what it waits for
// (a window's map state, a pixel, an exit) until it holds or a deadline
// passes, and a failure says what did not happen.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace test_support {

// Long enough for a loaded machine; a deadline only bounds a failure, so a
// passing test never waits for it.
inline constexpr std::chrono::milliseconds DefaultDeadline { 20000 };

// Polls `done` until it returns true. The failure message names `what` did
// not happen and how long the test waited.
template <class Predicate>
testing::AssertionResult WaitUntil(
    Predicate&& done, const std::string& what, std::chrono::milliseconds deadline = DefaultDeadline)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (done())
            return testing::AssertionSuccess();
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= deadline)
            return testing::AssertionFailure()
                << what << " did not happen within "
                << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
        // A pause between polls, so that polling leaves the machine to the
        // program it waits for.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace test_support
