#include "saver/core/input_rules.h"

namespace {

// Both spots follow the pointer on one axis; a pointer that did not move on
// that axis sends spot 1 the other way from spot 2.
void steerAxis(int32_t delta, int32_t& step1, int32_t& step2)
{
    if (delta > 0) {
        if (step1 > 0)
            step1 = -step1;
        if (step2 > 0)
            step2 = -step2;
    } else if (delta < 0) {
        if (step1 < 0)
            step1 = -step1;
        if (step2 < 0)
            step2 = -step2;
    } else {
        step1 = -step2;
    }
}

} // namespace

bool KeyEndsSaver(const SaverFields& f) { return f.StopKey; }

bool ClickEndsSaver(const SaverFields& f) { return f.StopClick; }

MouseMoveOutcome MouseMoved(SaverFields& f, int32_t x, int32_t y)
{
    if (f.FrameCount == 10 && f.StopMove)
        return { .close = true };
    if (f.ControlMode != modes::Play)
        return {};
    // Deltas wrap like the 32-bit arithmetic they stand for.
    steerAxis(int32_t(uint32_t(f.LastMousePos.X) - uint32_t(x)), f.Spot1Step.X, f.Spot2Step.X);
    steerAxis(int32_t(uint32_t(f.LastMousePos.Y) - uint32_t(y)), f.Spot1Step.Y, f.Spot2Step.Y);
    f.LastMousePos = { x, y };
    return { .showCursor = true };
}

bool PointerRules::leftReleased(bool inside)
{
    const bool click = m_leftPressedInside && inside;
    m_leftPressedInside = false;
    return click;
}

bool PointerRules::moved(TPoint onScreen)
{
    if (onScreen == m_last)
        return false;
    m_last = onScreen;
    return true;
}
