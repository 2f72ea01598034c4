#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// Frame start times, written as periods on exit when the environment variable
// LUMERO_FRAME_STATS names a file. Costs nothing when it is not set.
class FrameStatistics {
public:
    // nullptr unless LUMERO_FRAME_STATS is set.
    static std::unique_ptr<FrameStatistics> FromEnvironment();

    explicit FrameStatistics(std::string path);
    ~FrameStatistics();

    void FrameStarted();

private:
    std::string m_path;
    std::vector<std::chrono::steady_clock::time_point> m_starts;
};
