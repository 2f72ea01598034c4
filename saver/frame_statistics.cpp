#include "saver/frame_statistics.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

std::unique_ptr<FrameStatistics> FrameStatistics::fromEnvironment()
{
    const char* path = std::getenv("LUMERO_FRAME_STATS");
    if (!path || !*path)
        return nullptr;
    return std::make_unique<FrameStatistics>(path);
}

FrameStatistics::FrameStatistics(std::string path)
    : m_path(std::move(path))
{
    m_starts.reserve(1 << 16);
}

FrameStatistics::~FrameStatistics()
{
    FILE* out = std::fopen(m_path.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "lumero32: cannot write frame statistics to %s\n", m_path.c_str());
        return;
    }
    // One frame period per line, in milliseconds.
    for (size_t i = 1; i < m_starts.size(); ++i) {
        double ms = std::chrono::duration<double, std::milli>(m_starts[i] - m_starts[i - 1]).count();
        std::fprintf(out, "%.3f\n", ms);
    }
    std::fclose(out);
}

// Written at once, so that a benchmark can end the saver as soon as it has
// the figure; whole or not at all, by a rename.
void FrameStatistics::setFirstFrameShown()
{
    m_firstShown = std::chrono::system_clock::now();
    const std::string written = m_path + ".first";
    const std::string partial = written + ".part";
    FILE* first = std::fopen(partial.c_str(), "w");
    if (!first)
        return;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(m_firstShown.time_since_epoch()).count();
    const bool complete = std::fprintf(first, "%lld\n", static_cast<long long>(ns)) > 0;
    if (std::fclose(first) == 0 && complete)
        std::rename(partial.c_str(), written.c_str());
}

void FrameStatistics::frameStarted() { m_starts.push_back(std::chrono::steady_clock::now()); }
