#pragma once

#include "saver/core/spot_motion.h"

// A frame host without a display: its clock runs a whole second ahead at every
// reading, so frames follow each other at once, and there are neither
// messages to wait for nor a sound to play. The renderer, the drawing tests
// and the benchmarks run the saver's frames on it.
class OfflineFrameHost : public FrameHost {
public:
    OfflineFrameHost(int32_t width, int32_t height)
        : m_width(width)
        , m_height(height)
    {
    }
    uint32_t tickCount() override { return m_ticks += 1000; }
    int32_t Width() override { return m_width; }
    int32_t Height() override { return m_height; }
    void waitForMessages(int) override { }
    bool endingNow() override { return false; }
    void playMeetingSound(const char*) override { }

private:
    int32_t m_width;
    int32_t m_height;
    uint32_t m_ticks = 0;
};
