#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Frame start times, written as periods on exit when the environment variable
// LUMERO_FRAME_STATS names a file. Costs nothing when it is not set. The moment
// the first frame was on the X server goes beside it, to FILE.first, as
// nanoseconds of the real-time clock, so that a benchmark can tell how long
// the start took.
class FrameStatistics {
public:
    // nullptr unless LUMERO_FRAME_STATS is set.
    static std::unique_ptr<FrameStatistics> fromEnvironment();

    explicit FrameStatistics(std::string path);
    ~FrameStatistics();

    void frameStarted();
    bool firstFrameShown() const { return m_firstShown.time_since_epoch().count() != 0; }
    void setFirstFrameShown();

private:
    std::string m_path;
    std::vector<std::chrono::steady_clock::time_point> m_starts;
    std::chrono::system_clock::time_point m_firstShown {};
};
