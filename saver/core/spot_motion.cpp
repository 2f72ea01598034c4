#include "saver/core/spot_motion.h"

#include "common/random.h"

#include <cstdlib>

namespace {

// The positions and sizes come from a settings file that a user may edit by
// hand, so sums are taken with 32-bit wrap-around rather than risk overflow.
int32_t wrappingAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

int32_t wrappingSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

int32_t magnitude(int32_t v) { return v < 0 ? wrappingSub(0, v) : v; }

void move(TPoint& position, TPoint step)
{
    position.X = wrappingAdd(position.X, step.X);
    position.Y = wrappingAdd(position.Y, step.Y);
}

void steerFromEdges(SaverFields& f, TPoint position, TPoint& step, FrameHost& host)
{
    EdgeTest(position, step, f.SpotSize, host.Width(), host.Height());
}

} // namespace

void PlaceSpots(SaverFields& f, int32_t screenWidth, int32_t screenHeight)
{
    f.Spot1Pos.Y = RandomBelow(wrappingSub(screenHeight, f.SpotSize));
    f.Spot1Pos.X = RandomBelow(wrappingSub(screenWidth, f.SpotSize));
    f.Spot2Pos.Y = RandomBelow(wrappingSub(screenHeight, f.SpotSize));
    f.Spot2Pos.X = RandomBelow(wrappingSub(screenWidth, f.SpotSize));
}

void StartSteps(SaverFields& f)
{
    f.Spot1Step = { 2, 2 };
    f.Spot2Step = { 2, 2 };
    f.Spot2Step.X = -f.Spot2Step.X;
    f.Spot2Step.Y = -f.Spot2Step.Y;
    f.FrameCount = 0;
}

void EdgeTest(TPoint position, TPoint& step, int32_t spotSize, int32_t width, int32_t height)
{
    if (position.X < 0 || wrappingAdd(position.X, spotSize) >= width)
        step.X = -step.X;
    if (position.Y < 0 || wrappingAdd(position.Y, spotSize) >= height)
        step.Y = -step.Y;
}

int32_t EncounterThreshold(int32_t spotSize) { return wrappingAdd(spotSize / 2, spotSize / 4); }

bool EncounterTest(SaverFields& f, FrameHost& host)
{
    int32_t dx = magnitude(wrappingSub(f.Spot2Pos.X, f.Spot1Pos.X));
    int32_t dy = magnitude(wrappingSub(f.Spot2Pos.Y, f.Spot1Pos.Y));
    int32_t threshold = EncounterThreshold(f.SpotSize);
    if (!(dx < threshold && dy < threshold))
        return false;

    if (f.WaveChoice == modes::SoundOn && !f.WavePath.empty())
        host.playMeetingSound(f.WaveName.c_str());

    if (f.ActionMode != modes::Cross) {
        if (dx < dy) {
            f.Spot1Step.Y = -f.Spot1Step.Y;
            f.Spot2Step.Y = -f.Spot2Step.Y;
        } else {
            f.Spot1Step.X = -f.Spot1Step.X;
            f.Spot2Step.X = -f.Spot2Step.X;
        }
    }
    return true;
}

void RunFrame(SaverFields& f, FrameHost& host, FrameDrawingHooks& hooks, bool& done)
{
    uint32_t start = host.tickCount();

    hooks.prepareFrame();
    steerFromEdges(f, f.Spot1Pos, f.Spot1Step, host);
    move(f.Spot1Pos, f.Spot1Step);
    hooks.Spot1Moved();
    steerFromEdges(f, f.Spot2Pos, f.Spot2Step, host);
    move(f.Spot2Pos, f.Spot2Step);
    hooks.Spot2Moved();
    hooks.drawSpots();
    EncounterTest(f, host);
    hooks.releaseFrame();

    // The wait ends only by time. The elapsed time is read as a signed number
    // so that it stays right across the wrap of the tick count. Instead of
    // polling, it blocks until the next message or the frame's deadline. A
    // process told to end does not wait out a long frame (a hand-edited
    // Speed may make one last minutes).
    for (;;) {
        int32_t elapsed = int32_t(host.tickCount() - start);
        if (elapsed >= f.SpeedMs)
            break;
        int64_t remaining = int64_t(f.SpeedMs) - elapsed;
        host.waitForMessages(int(remaining > 0x7FFFFFFF ? 0x7FFFFFFF : remaining));
        if (host.endingNow())
            break;
    }

    if (f.FrameCount < 10)
        ++f.FrameCount;
    done = false;
}
