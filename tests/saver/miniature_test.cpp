#include "saver/core/miniature.h"
#include "saver/core/spot_motion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    TPoint window, screen;
    SpotPace fullScreen;
    SpotPace expected;
    bool miniature;
};

// A clock that jumps to each frame's deadline, and a sound layer that counts
// what reaches it.
class CountingHost : public FrameHost {
public:
    CountingHost(TPoint size)
        : m_size(size)
    {
    }
    uint32_t tickCount() override { return m_clock; }
    int32_t Width() override { return m_size.X; }
    int32_t Height() override { return m_size.Y; }
    void waitForMessages(int timeoutMs) override { m_clock += uint32_t(timeoutMs); }
    bool endingNow() override { return false; }
    void playMeetingSound(const char*) override { ++sounds; }

    int sounds = 0;

private:
    TPoint m_size;
    uint32_t m_clock = 0;
};

} // namespace

TEST(Miniature, ScalesTheSpotsAndStretchesTheFramesByTheWindowsShareOfTheScreen)
{
    const Case cases[] = {
        // Full-screen hosting: nothing changes, the sound included.
        { "as large as the screen", { 1024, 768 }, { 1024, 768 }, { 100, 20, 0 }, { 100, 20, 0 }, false },
        { "larger than the screen", { 1280, 1024 }, { 1024, 768 }, { 100, 20, 0 }, { 100, 20, 0 }, false },
        // The smaller share rules: 320/1024 across, 200/768 down.
        { "xmessage host", { 320, 200 }, { 1024, 768 }, { 100, 20, 0 }, { 26, 77, 1 }, true },
        { "xscreensaver's pane, Size 150", { 480, 300 }, { 1024, 768 }, { 150, 20, 0 }, { 59, 51, 1 }, true },
        { "half the screen", { 960, 540 }, { 1920, 1080 }, { 180, 40, 0 }, { 90, 80, 1 }, true },
        { "only narrower", { 1000, 768 }, { 1024, 768 }, { 100, 20, 0 }, { 98, 20, 1 }, true },
        { "only lower", { 1024, 700 }, { 1024, 768 }, { 20, 0, 0 }, { 18, 0, 1 }, true },
        { "sound already off", { 512, 384 }, { 1024, 768 }, { 20, 10, 1 }, { 10, 20, 1 }, true },
        // At least one pixel; the longest frame is capped, but never below the setting.
        { "a sliver", { 10, 10 }, { 1920, 1080 }, { 20, 40, 0 }, { 1, 1000, 1 }, true },
        { "a hand-edited slow frame", { 512, 384 }, { 1024, 768 }, { 100, 5000, 0 }, { 50, 5000, 1 }, true },
        // Values the settings allow only by hand stay as they are.
        { "size 0 and no wait", { 512, 384 }, { 1024, 768 }, { 0, 0, 0 }, { 0, 0, 1 }, true },
        { "negative size and wait", { 512, 384 }, { 1024, 768 }, { -40, -5, 0 }, { -40, -5, 1 }, true },
        { "screen size unknown", { 320, 200 }, { 0, 0 }, { 100, 20, 0 }, { 100, 20, 0 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaverFields fields;
        fields.SpotSize = 7;
        EXPECT_EQ(FitPaceToWindow(fields, c.fullScreen, c.window, c.screen), c.miniature);
        EXPECT_EQ(fields.SpotSize, c.expected.SpotSize);
        EXPECT_EQ(fields.SpeedMs, c.expected.SpeedMs);
        EXPECT_EQ(fields.WaveChoice, c.expected.WaveChoice);
    }
}

TEST(Miniature, ASpotCrossesThePaneInTheTimeItCrossesTheScreen)
{
    ScreenShare share = ShareOfScreen({ 480, 270 }, { 1920, 1080 });
    SpotPace pane = MiniaturePace({ 100, 20, 0 }, share);
    // 2 pixels a frame: 960 frames of 20 ms across the screen, 240 of 80 ms
    // across the pane.
    EXPECT_EQ(pane.SpeedMs * (480 / 2), 20 * (1920 / 2));
    EXPECT_EQ(pane.SpotSize * 4, 100);
}

TEST(Miniature, NoMeetingInAPaneReachesTheSoundLayer)
{
    for (TPoint window : { TPoint { 1024, 768 }, TPoint { 320, 200 } }) {
        SCOPED_TRACE(std::to_string(window.X) + "x" + std::to_string(window.Y));
        SaverFields fields;
        fields.WavePath = fields.WaveName = "Tada.wav";
        bool miniature = FitPaceToWindow(fields, { 100, 20, 0 }, window, { 1024, 768 });
        // The two spots start on each other, so every frame is a meeting.
        fields.Spot1Pos = fields.Spot2Pos = { 40, 40 };
        StartSteps(fields);
        CountingHost host(window);
        FrameDrawingHooks noDrawing;
        bool done = true;
        for (int frame = 0; frame < 5; ++frame)
            RunFrame(fields, host, noDrawing, done);
        EXPECT_EQ(host.sounds, miniature ? 0 : 5);
    }
}
