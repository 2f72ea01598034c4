/*
 * Checks the saver's input rules. MouseMoved either closes the saver or, in play mode, steers both
 * spots from the pointer's direction. KeyEndsSaver and ClickEndsSaver follow their flags.
 * PointerRules turns raw presses, releases and movements into clicks and real movements, and
 * KeyClosesWindow picks the close command. The Saver helper fills in the SaverFields these rules
 * read, with steps of (2, 2) and (-2, -2), so any change to a step shows.
 */
#include "saver/core/input_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Saver : SaverFields {
    Saver(int32_t controlMode, bool stopMove, int32_t frameCount)
    {
        ControlMode = controlMode;
        StopMove = stopMove;
        FrameCount = frameCount;
        Spot1Step = { 2, 2 };
        Spot2Step = { -2, -2 };
    }
};

} // namespace

TEST(MouseMove, StopsOnlyAfterTenFramesAndOnlyWithItsFlag)
{
    struct Case {
        const char* name;
        int32_t controlMode;
        bool stopMove;
        int32_t frameCount;
        bool closes;
    };
    // With control mode 0 or 2 and StopMove set, a movement closes only once FrameCount reaches
    // 10; with StopMove clear it never closes.
    const Case cases[] = {
        { "first frames never stop", 0, true, 0, false },
        { "ninth frame still not", 0, true, 9, false },
        { "after the tenth frame", 0, true, 10, true },
        { "flag off never stops", 0, false, 10, false },
        { "control 2 is normal mode", 2, true, 10, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saver s(c.controlMode, c.stopMove, c.frameCount);
        auto outcome = MouseMoved(s, 500, 300);
        EXPECT_EQ(outcome.close, c.closes);
        EXPECT_FALSE(outcome.showCursor);
        // In these modes MouseMoved leaves the spots' steps and the stored pointer position as
        // they were.
        EXPECT_EQ(s.LastMousePos, (TPoint { 0, 0 })) << "normal mode keeps no pointer position";
        EXPECT_EQ(s.Spot1Step, (TPoint { 2, 2 }));
    }
}

TEST(MouseMove, PlayModeSteersBothSpotsAndShowsTheCursor)
{
    struct Case {
        const char* name;
        TPoint last, pointer;
        TPoint step1, step2; // from (2, 2) and (-2, -2)
    };
    // In play mode each step keeps its size of 2 and takes the sign of the pointer's movement on
    // each axis. An axis without movement leaves both steps as they were, as the still case shows.
    const Case cases[] = {
        { "right and down from the corner", { 0, 0 }, { 500, 300 }, { 2, 2 }, { 2, 2 } },
        { "straight down: spot 1 goes opposite across", { 0, 0 }, { 0, 120 }, { 2, 2 }, { -2, 2 } },
        { "left and up", { 600, 400 }, { 100, 50 }, { -2, -2 }, { -2, -2 } },
        { "still on both axes", { 50, 50 }, { 50, 50 }, { 2, 2 }, { -2, -2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Control mode 1 with StopMove clear and FrameCount at 10: the cases expect a movement
        // never to close the saver here.
        Saver s(1, false, 10);
        s.LastMousePos = c.last;
        auto outcome = MouseMoved(s, c.pointer.X, c.pointer.Y);
        EXPECT_FALSE(outcome.close);
        EXPECT_TRUE(outcome.showCursor);
        EXPECT_EQ(s.Spot1Step, c.step1);
        EXPECT_EQ(s.Spot2Step, c.step2);
        EXPECT_EQ(s.LastMousePos, c.pointer);
    }
}

TEST(MouseMove, WindowWhoseCreationFailedKeepsZeroSteps)
{
    // The steps start at zero, and a movement in play mode must leave them at zero.
    Saver s(1, true, 0);
    s.Spot1Step = {};
    s.Spot2Step = {};
    MouseMoved(s, 200, 0);
    EXPECT_EQ(s.Spot1Step, (TPoint { 0, 0 }));
    EXPECT_EQ(s.Spot2Step, (TPoint { 0, 0 }));
}

TEST(KeysAndClicks, FollowTheirFlags)
{
    Saver s(0, true, 0);
    s.StopKey = true;
    s.StopClick = false;
    // StopKey set makes a key end the saver, and StopClick clear means a click does not.
    EXPECT_TRUE(KeyEndsSaver(s));
    EXPECT_FALSE(ClickEndsSaver(s));
}

// The window's raw input through the pointer rules, as every backend reports
// it: which events make a click and which movements are real.
TEST(PointerRules, MakeClicksAndRealMovementsOfRawInput)
{
    // A release carries whether it happened over the window; a movement carries a screen position.
    enum Kind { Press, ReleaseInside, ReleaseOutside, Move };
    struct Step {
        Kind kind;
        TPoint at; // on the screen, for a movement
        bool counts; // a click, or a real movement
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        { "press and release inside is a click", { { Press, {}, false }, { ReleaseInside, {}, true } } },
        { "a release outside is none", { { Press, {}, false }, { ReleaseOutside, {}, false } } },
        { "a release without its press is none", { { ReleaseInside, {}, false } } },
        { "one press makes one click",
            { { Press, {}, false }, { ReleaseInside, {}, true }, { ReleaseInside, {}, false } } },
        { "a press that ended outside does not carry over",
            { { Press, {}, false }, { ReleaseOutside, {}, false }, { ReleaseInside, {}, false } } },
        { "the pointer where the window showed is no movement", { { Move, { 40, 30 }, false } } },
        { "a new place is, its repeat is not",
            { { Move, { 41, 30 }, true }, { Move, { 41, 30 }, false }, { Move, { 41, 31 }, true } } },
        { "back to the first place is a movement", { { Move, { 50, 50 }, true }, { Move, { 40, 30 }, true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerRules rules;
        // shown records where the pointer was when the window appeared, so a movement to that same
        // place does not count.
        rules.shown({ 40, 30 });
        for (const Step& step : c.steps) {
            bool counts = false;
            switch (step.kind) {
            case Press:
                rules.leftPressed();
                break;
            case ReleaseInside:
            case ReleaseOutside:
                // Only a release inside after a press counts. It uses up the press, so a second
                // release, or one after a release outside, counts as nothing.
                counts = rules.leftReleased(step.kind == ReleaseInside);
                break;
            case Move:
                counts = rules.moved(step.at);
                break;
            }
            EXPECT_EQ(counts, step.counts);
        }
    }
}

TEST(KeyRules, OnlyAltF4IsTheCloseCommand)
{
    // Only when both arguments are true does the key count as the close command.
    EXPECT_TRUE(KeyClosesWindow(true, true));
    EXPECT_FALSE(KeyClosesWindow(false, true));
    EXPECT_FALSE(KeyClosesWindow(true, false));
}
