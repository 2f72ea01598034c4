#pragma once

#include "saver/core/saver_fields.h"

#include <cstdint>

// What a frame needs from its surroundings. The saver window provides the real
// one; tests provide a recording one with a clock of their own.
class FrameHost {
public:
    virtual ~FrameHost() = default;

    // Milliseconds since some fixed moment, as an unsigned 32-bit count that wraps.
    virtual uint32_t tickCount() = 0;

    // The window's current size in pixels.
    virtual int32_t Width() = 0;
    virtual int32_t Height() = 0;

    // Dispatches what is pending, or blocks until a message arrives or
    // timeoutMs passes. Never runs a frame.
    virtual void waitForMessages(int timeoutMs) = 0;

    // Whether the process has been told to end at once (a termination
    // signal): the frame stops waiting then. A close asked by input is not
    // this; the frame waits on to its end.
    virtual bool endingNow() = 0;

    // Starts the meeting sound unless a sound still plays; returns at once.
    virtual void playMeetingSound(const char* waveName) = 0;
};

// The five drawing steps of a frame. They read the fields and change none of
// the motion's state.
class FrameDrawingHooks {
public:
    virtual ~FrameDrawingHooks() = default;
    virtual void prepareFrame() { } // before the first edge test
    virtual void Spot1Moved() { } // after spot 1's move
    virtual void Spot2Moved() { } // after spot 2's move
    virtual void drawSpots() { } // black bands, then the picture through the circles
    virtual void releaseFrame() { } // after the encounter test
};

// Draws the two start positions from the generator: spot 1's Y, spot 1's X,
// spot 2's Y, spot 2's X, each below the screen's size less the spot size.
void PlaceSpots(SaverFields& fields, int32_t screenWidth, int32_t screenHeight);

// Steps (2, 2) and (-2, -2) and a frame count of 0: the end of window creation.
void StartSteps(SaverFields& fields);

// Negates the step's components for a position on or past an edge. Only negates:
// it never moves the spot back inside.
void EdgeTest(TPoint position, TPoint& step, int32_t spotSize, int32_t width, int32_t height);

// The meeting distance: SpotSize div 2 + SpotSize div 4.
int32_t EncounterThreshold(int32_t spotSize);

// Tests the spots on their current positions; on a meeting requests the sound
// and, in Reflection mode, turns both spots on one axis. Returns whether they met.
bool EncounterTest(SaverFields& fields, FrameHost& host);

// One frame: edge tests and moves, drawing, the encounter, then the wait until
// the frame has lasted SpeedMs milliseconds. Leaves done false.
void RunFrame(SaverFields& fields, FrameHost& host, FrameDrawingHooks& hooks, bool& done);
