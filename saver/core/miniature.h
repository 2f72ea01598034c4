#pragma once

// A hosted saver in a window smaller than its screen (a daemon's preview
// pane) shows a miniature of the full-screen saver: its spots shrink by the
// window's share of the screen, and it keeps quiet.

#include "common/types.h"
#include "saver/core/saver_fields.h"

#include <cstdint>

// The window's share of its screen as the fraction part / whole: the smaller
// of the shares across and down, so that a miniature of the screen fits the
// window both ways. Below one exactly when the window is narrower or lower
// than the screen.
struct ScreenShare {
    int64_t part = 1;
    int64_t whole = 1;

    bool belowOne() const { return part < whole; }
};

ScreenShare ShareOfScreen(TPoint window, TPoint screen);

// What the spots are made of in a full-screen saver, as the settings give it.
struct SpotPace {
    int32_t SpotSize = 0;
    int32_t SpeedMs = 0;
    int32_t WaveChoice = 0;
};

SpotPace PaceOf(const SaverFields& fields);

// The longest frame a miniature is given: a pane far smaller than its screen
// still moves and follows a new size within a second.
constexpr int32_t LongestMiniatureFrameMs = 1000;

// The pace of a miniature. The spot size is scaled by the share, rounded to
// the nearest pixel and at least 1. The step stays 2 pixels (the black bands
// of a frame are as wide as the step), so instead each frame lasts longer,
// SpeedMs divided by the share, rounded, at most LongestMiniatureFrameMs
// (but never shorter than SpeedMs itself): a
// spot then crosses the window in the time it takes to cross the screen, and
// the spots meet as often as on the screen. The sound is off (WaveChoice 1).
// A share of one or more, a size below 1 and a SpeedMs below 1 are kept as
// they are.
SpotPace MiniaturePace(const SpotPace& fullScreen, ScreenShare share);

// Gives the fields the pace for a window of this size on a screen of that
// size; true when the window shows a miniature.
bool FitPaceToWindow(SaverFields& fields, const SpotPace& fullScreen, TPoint window, TPoint screen);
