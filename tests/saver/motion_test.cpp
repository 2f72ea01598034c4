/*
 * Drives the spot-motion core through RecordingHost, a FrameHost whose clock, window size and end
 * signal each test sets by hand. Placement, starting steps, edge turning and the encounter
 * threshold are checked by direct calls. Whole frames go through RunFrame, which reads the clock
 * with tickCount, waits with waitForMessages, learns of an end signal through endingNow and asks
 * for sounds with playMeetingSound; the host records each of these. GeneratorSeed is global, so
 * the placement test resets it before every case.
 */
#include "common/random.h"
#include "saver/core/spot_motion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window of a given size with a clock that the test moves: every look at the
// clock advances it by a fixed amount, and every wait jumps to the deadline.
class RecordingHost : public FrameHost {
public:
    RecordingHost(int32_t width, int32_t height)
        : m_width(width)
        , m_height(height)
    {
    }

    // Returns the clock as it was, then moves it by tickPerLook. From 1000 with tickPerLook 3, two
    // looks give 1000 and 1003 and leave the clock at 1006.
    uint32_t tickCount() override
    {
        uint32_t now = clock;
        clock += tickPerLook;
        return now;
    }
    int32_t Width() override { return m_width; }
    int32_t Height() override { return m_height; }
    // Logs the timeout and runs onWait before the clock jumps, so a hook sees the fields as they
    // stand mid-frame. The jump adds the whole timeout, so one wait usually covers the rest of the
    // frame.
    void waitForMessages(int timeoutMs) override
    {
        waits.push_back(timeoutMs);
        if (onWait)
            onWait();
        clock += uint32_t(timeoutMs);
    }
    bool endingNow() override { return toldToEnd; }
    void playMeetingSound(const char* waveName) override { sounds.emplace_back(waveName); }

    uint32_t clock = 0;
    // With zero the clock stands still between waits, so only waits move time.
    uint32_t tickPerLook = 0;
    std::vector<int> waits;
    std::vector<std::string> sounds;
    // Runs inside every wait when set; the frame-count test uses it to read FrameCount mid-frame.
    std::function<void()> onWait;
    bool toldToEnd = false; // a termination signal

private:
    int32_t m_width;
    int32_t m_height;
};

// WaveName gets the same text as WavePath, as TakeSettings gives both in the settings tests.
void fillDefaults(SaverFields& f, int32_t spotSize = 100)
{
    f.SpeedMs = 20;
    f.SpotSize = spotSize;
    f.WavePath = "Tada.wav";
    f.WaveName = f.WavePath;
}

// done starts true, so the check proves that RunFrame writes false into it on an ordinary frame.
void runFrame(SaverFields& f, RecordingHost& host)
{
    FrameDrawingHooks noDrawing;
    bool done = true;
    RunFrame(f, host, noDrawing, done);
    EXPECT_FALSE(done);
}

} // namespace

TEST(StartPlacement, FixedByScreenAndSpotSizeWhateverTheClock)
{
    struct Case {
        int32_t width, height;
        TPoint spot1, spot2;
    };
    for (auto c : { Case { 640, 480, { 16, 0 }, { 109, 327 } }, Case { 1024, 768, { 28, 0 }, { 187, 575 } } }) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Resetting the global seed makes the placement repeat from run to run, so the expected
        // spots depend only on the screen size.
        GeneratorSeed = 0;
        SaverFields f;
        fillDefaults(f);
        PlaceSpots(f, c.width, c.height);
        StartSteps(f);
        EXPECT_EQ(f.Spot1Pos, c.spot1);
        EXPECT_EQ(f.Spot2Pos, c.spot2);
        // StartSteps sets both spots on opposite diagonals at two pixels per frame and clears the
        // frame count.
        EXPECT_EQ(f.Spot1Step, (TPoint { 2, 2 }));
        EXPECT_EQ(f.Spot2Step, (TPoint { -2, -2 }));
        EXPECT_EQ(f.FrameCount, 0);
    }
}

TEST(EdgeTest, TurnsOnlyOnOrPastAnEdge)
{
    struct Case {
        const char* name;
        TPoint position;
        TPoint expectedStep;
    };
    // Width 640, height 480, size 100, incoming step (2, 2).
    const Case cases[] = {
        { "left edge itself keeps going", { 0, 10 }, { 2, 2 } },
        { "one past the left turns", { -1, 10 }, { -2, 2 } },
        { "touching the right turns", { 540, 10 }, { -2, 2 } },
        { "one short of the right goes on", { 539, 10 }, { 2, 2 } },
        { "top edge itself keeps going", { 10, 0 }, { 2, 2 } },
        { "one past the top turns", { 10, -1 }, { 2, -2 } },
        { "touching the bottom turns", { 10, 380 }, { 2, -2 } },
        { "both axes independently", { 540, 380 }, { -2, -2 } },
    };
    // The cases show the turn rule. X below 0, or at least width minus size (640 - 100 = 540),
    // flips the X step. Y below 0, or at least 480 - 100 = 380, flips the Y step. Each axis is
    // judged on its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPoint step { 2, 2 };
        EdgeTest(c.position, step, 100, 640, 480);
        EXPECT_EQ(step, c.expectedStep);
    }
}

TEST(EdgeTest, ExtremeSizesFromAHandEditedFileDoNotOverflow)
{
    TPoint step { 2, 2 };
    // Position and size are both INT_MAX, so their sum does not fit in 32 bits; this call only has
    // to return, and its step is not checked.
    EdgeTest({ 2147483647, 0 }, step, 2147483647, 640, 480);
    TPoint again { 2, 2 };
    // With the most negative size, the spot at (10, 10) must keep its step.
    EdgeTest({ 10, 10 }, again, -2147483647 - 1, 640, 480);
    EXPECT_EQ(again, (TPoint { 2, 2 }));
}

TEST(Frames, SpotParkedPastAnEdgeJittersInPlace)
{
    SaverFields f;
    fillDefaults(f);
    f.SpeedMs = 0;
    RecordingHost host(640, 480);
    f.Spot1Pos = { 542, 100 }; // ends two pixels past the right edge
    f.Spot1Step = { 2, 2 };
    // Spot 2 is kept far away, so no meeting changes spot 1's steps.
    f.Spot2Pos = { 0, 300 };
    f.Spot2Step = { 2, 2 };
    std::vector<int32_t> xs;
    // Edge turning looks at the position before the move. 542 is past 540, so the step flips to -2
    // and the spot lands on 540. 540 counts as touching, so the step flips back to +2 and the spot
    // lands on 542. The spot never gets back inside.
    for (int i = 0; i < 4; ++i) {
        runFrame(f, host);
        xs.push_back(f.Spot1Pos.X);
    }
    EXPECT_EQ(xs, (std::vector<int32_t> { 540, 542, 540, 542 }));
}

TEST(Frames, SpotOneShortOfTheEdgeEndsOnePixelPast)
{
    SaverFields f;
    fillDefaults(f);
    f.SpeedMs = 0;
    RecordingHost host(640, 480);
    f.Spot1Pos = { 539, 100 };
    f.Spot1Step = { 2, 2 };
    f.Spot2Pos = { 0, 300 };
    f.Spot2Step = { 2, -2 };
    // 539 is inside, so the step stays +2 and the spot reaches 541. The next frame finds 541 past
    // 540, flips the step and returns the spot to 539.
    runFrame(f, host);
    EXPECT_EQ(f.Spot1Pos.X, 541);
    runFrame(f, host);
    EXPECT_EQ(f.Spot1Pos.X, 539);
}

TEST(Encounter, ThresholdTruncatesEachDivision)
{
    struct Case {
        int32_t size, threshold;
    };
    // The expected thresholds equal size / 2 + size / 4 in integer division. For example 99 gives
    // 49 + 24 = 73, where 3 * 99 / 4 would give 74, and 22 and 23 both give 16.
    for (auto c :
        { Case { 20, 15 }, Case { 22, 16 }, Case { 23, 16 }, Case { 99, 73 }, Case { 100, 75 }, Case { 180, 135 } }) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(EncounterThreshold(c.size), c.threshold);
    }
}

TEST(Encounter, SquareTestSoundAndReflection)
{
    struct Case {
        const char* name;
        TPoint offset; // spot 2 minus spot 1
        int32_t action, waveChoice;
        const char* wavePath;
        bool meets;
        bool sound;
        TPoint step1, step2; // from (2, 2) and (-2, -2)
    };
    // Size 100 gives a threshold of 75, and a meeting needs both |dx| and |dy| below it. With a
    // nonzero ActionMode, the cases flip both spots' X steps when |dx| is at least |dy|, and their
    // Y steps otherwise; ActionMode 0 leaves the steps alone. A sound is expected only when
    // WaveChoice is 0 and the path is not empty.
    const Case cases[] = {
        { "dx equal to T is no meeting", { 75, 0 }, 1, 0, "a.wav", false, false, { 2, 2 }, { -2, -2 } },
        { "dy equal to T is no meeting", { 0, -75 }, 1, 0, "a.wav", false, false, { 2, 2 }, { -2, -2 } },
        { "T - 1 on both axes meets", { 74, -74 }, 1, 0, "a.wav", true, true, { -2, 2 }, { 2, -2 } },
        { "equal offsets reflect across", { 10, 10 }, 1, 0, "a.wav", true, true, { -2, 2 }, { 2, -2 } },
        { "smaller dx reflects down", { 5, 40 }, 1, 0, "a.wav", true, true, { 2, -2 }, { -2, 2 } },
        { "cross mode keeps the steps", { 5, 40 }, 0, 0, "a.wav", true, true, { 2, 2 }, { -2, -2 } },
        { "any nonzero action reflects", { 40, 5 }, 7, 0, "a.wav", true, true, { -2, 2 }, { 2, -2 } },
        { "sound off", { 5, 5 }, 0, 1, "a.wav", true, false, { 2, 2 }, { -2, -2 } },
        { "empty sound path", { 5, 5 }, 0, 0, "", true, false, { 2, 2 }, { -2, -2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaverFields f;
        fillDefaults(f);
        f.ActionMode = c.action;
        f.WaveChoice = c.waveChoice;
        f.WavePath = c.wavePath;
        f.WaveName = c.wavePath;
        f.Spot1Pos = { 300, 300 };
        f.Spot2Pos = { 300 + c.offset.X, 300 + c.offset.Y };
        f.Spot1Step = { 2, 2 };
        f.Spot2Step = { -2, -2 };
        RecordingHost host(1024, 768);
        EXPECT_EQ(EncounterTest(f, host), c.meets);
        // EncounterTest asks for the sound itself, without RunFrame.
        EXPECT_EQ(host.sounds.size(), c.sound ? 1u : 0u);
        EXPECT_EQ(f.Spot1Step, c.step1);
        EXPECT_EQ(f.Spot2Step, c.step2);
    }
}

TEST(Encounter, SoundIsRequestedOnEveryFrameOfAnOverlap)
{
    SaverFields f;
    fillDefaults(f);
    f.SpeedMs = 0;
    f.Spot1Pos = { 100, 100 };
    f.Spot1Step = { 2, 2 };
    // The same place and the same step keep the spots together whatever ActionMode does to the
    // steps. So every frame is a meeting, and each one asks for the sound again.
    f.Spot2Pos = { 100, 100 };
    f.Spot2Step = { 2, 2 };
    RecordingHost host(1024, 768);
    for (int i = 0; i < 5; ++i)
        runFrame(f, host);
    EXPECT_EQ(host.sounds, std::vector<std::string>(5, "Tada.wav"));
}

TEST(Encounter, ApproachingAlongXMeetsOnceThenParts)
{
    SaverFields f;
    fillDefaults(f);
    f.SpeedMs = 0;
    f.ActionMode = 1;
    f.Spot1Pos = { 100, 300 };
    f.Spot1Step = { 2, 2 };
    f.Spot2Pos = { 180, 300 };
    f.Spot2Step = { -2, 2 };
    RecordingHost host(1024, 768);
    int meetings = 0;
    // The X gap starts at 80 and closes by 4 per frame, dropping below 75 when it reaches 72. The
    // meeting flips both X steps, after which the gap grows by 4 per frame while dy stays 0.
    // meetings ends as the total number of sounds.
    for (int i = 0; i < 10; ++i) {
        runFrame(f, host);
        meetings = int(host.sounds.size());
    }
    EXPECT_EQ(meetings, 1);
    EXPECT_EQ(f.Spot1Step.X, -2);
    EXPECT_EQ(f.Spot2Step.X, 2);
}

TEST(Frames, FrameCountStopsAtTenAndHandlersSeeTheCountBeforeTheIncrement)
{
    SaverFields f;
    fillDefaults(f);
    f.Spot1Pos = { 0, 0 };
    f.Spot2Pos = { 500, 500 };
    StartSteps(f);
    RecordingHost host(1024, 768);
    std::vector<int32_t> seenInWait;
    // onWait fires in the single wait of each frame, so it logs FrameCount before that frame's
    // increment.
    host.onWait = [&] { seenInWait.push_back(f.FrameCount); };
    for (int i = 0; i < 12; ++i)
        runFrame(f, host);
    EXPECT_EQ(f.FrameCount, 10);
    EXPECT_EQ(seenInWait.front(), 0);
    // Frames 1 to 10 see counts 0 to 9; the eleventh frame sees 10, and the count stays there.
    EXPECT_EQ(seenInWait.at(9), 9);
    EXPECT_EQ(seenInWait.at(10), 10);
}

TEST(Wait, WaitsOnlyForWhatIsLeftOfTheFrame)
{
    struct Case {
        const char* name;
        int32_t speedMs;
        uint32_t startClock;
        uint32_t tickPerLook;
        std::vector<int> waits;
    };
    // With tickPerLook 3, the frame start reads 1000 and the next look reads 1003, leaving 20 - 3
    // = 17 to wait; after that wait the clock is past the deadline, so no second wait comes. A
    // look cost of 25 alone already exceeds 20. Starting at 0xFFFFFFF0, the elapsed time is still
    // 3, by unsigned subtraction across the wrap.
    const Case cases[] = {
        { "zero speed dispatches nothing", 0, 1000, 0, {} },
        { "negative speed dispatches nothing", -5, 1000, 0, {} },
        { "frame work longer than the speed", 20, 1000, 25, {} },
        { "waits the rest of the frame", 20, 1000, 3, { 17 } },
        { "across the wrap of the tick count", 20, 0xFFFFFFF0u, 3, { 17 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaverFields f;
        fillDefaults(f);
        f.SpeedMs = c.speedMs;
        f.Spot1Pos = { 0, 0 };
        f.Spot2Pos = { 500, 500 };
        StartSteps(f);
        RecordingHost host(1024, 768);
        host.clock = c.startClock;
        host.tickPerLook = c.tickPerLook;
        runFrame(f, host);
        EXPECT_EQ(host.waits, c.waits);
    }
}

TEST(Wait, EarlyWakeUpsWaitAgainForTheRest)
{
    SaverFields f;
    fillDefaults(f);
    f.Spot1Pos = { 0, 0 };
    f.Spot2Pos = { 500, 500 };
    StartSteps(f);
    // A message arrives after 5 ms: the wait returns early and must go on.
    class EarlyHost : public RecordingHost {
    public:
        using RecordingHost::RecordingHost;
        void waitForMessages(int timeoutMs) override
        {
            waits.push_back(timeoutMs);
            // Each wait advances at most 5 ms, so the 20 ms frame waits for 20, 15, 10 and 5, each
            // time for what is left.
            clock += uint32_t(timeoutMs > 5 ? 5 : timeoutMs);
        }
    } host(1024, 768);
    runFrame(f, host);
    EXPECT_EQ(host.waits, (std::vector<int> { 20, 15, 10, 5 }));
}

// A termination signal, handled inside the wait, ends the longest frame at
// once; input that asks to close (nothing here tells the host to end) waits
// on. Either way the frame finishes its count.
TEST(Wait, ATerminationSignalEndsTheWaitAtOnce)
{
    const struct {
        const char* name;
        int signalInWait; // 0 for none
        std::vector<int> waits;
    } cases[] = {
        { "no signal: the whole frame", 0, { 100000, 99990, 99980 } },
        { "signal in the first wait", 1, { 100000 } },
        { "signal in the second wait", 2, { 100000, 99990 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaverFields f;
        fillDefaults(f);
        f.SpeedMs = 100000;
        f.Spot1Pos = { 0, 0 };
        f.Spot2Pos = { 500, 500 };
        StartSteps(f);
        // Each wait returns after 10 ms; three of them stand for the frame.
        class SignalledHost : public RecordingHost {
        public:
            using RecordingHost::RecordingHost;
            void waitForMessages(int timeoutMs) override
            {
                waits.push_back(timeoutMs);
                // The wait whose number is signalInWait raises the end flag; 0 never matches,
                // because the list already holds one entry at this point.
                if (int(waits.size()) == signalInWait)
                    toldToEnd = true;
                // The first two waits return after 10 ms; the third covers its whole timeout and
                // closes the frame.
                clock += waits.size() < 3 ? 10u : uint32_t(timeoutMs);
            }
            int signalInWait = 0;
        } host(1024, 768);
        host.signalInWait = c.signalInWait;
        FrameDrawingHooks noDrawing;
        bool done = true;
        // A signal stops the waiting right after the wait that raised it, yet done is still
        // cleared and FrameCount still reaches 1.
        RunFrame(f, host, noDrawing, done);
        EXPECT_EQ(host.waits, c.waits);
        EXPECT_FALSE(done);
        EXPECT_EQ(f.FrameCount, 1);
    }
}
