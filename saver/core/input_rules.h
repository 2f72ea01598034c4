#pragma once

#include "saver/core/saver_fields.h"

// What the saver does with a key press, a click and a movement of the mouse.
// The window carries out the result: closing, or showing the cursor.

bool KeyEndsSaver(const SaverFields& fields);
bool ClickEndsSaver(const SaverFields& fields);

struct MouseMoveOutcome {
    bool close = false;
    bool showCursor = false; // Play mode shows the cursor on every steering movement
};

// The stop test (only once ten frames have been drawn), or in Play mode the
// steering of both spots from the pointer's movement since the last one.
MouseMoveOutcome MouseMoved(SaverFields& fields, int32_t x, int32_t y);

// What the saver window's raw input means, the same on every window system:
// a click is a left-button press and release both inside the window, and a
// movement of the pointer counts only when its place on the screen differs
// from the last one seen. A window that appears under a still pointer is sent
// a movement that is none, and so is one that repeats the last place.
class PointerRules {
public:
    // The window has shown with the pointer here.
    void shown(TPoint onScreen) { m_last = onScreen; }
    void leftPressed() { m_leftPressedInside = true; }
    // Whether the release ends a click.
    bool leftReleased(bool inside);
    // Whether the pointer really moved; it is taken as the last place then.
    bool moved(TPoint onScreen);

private:
    TPoint m_last;
    bool m_leftPressedInside = false;
};

// Alt+F4 is the close command in every role, also where no window manager
// turns it into one.
inline bool KeyClosesWindow(bool alt, bool f4) { return alt && f4; }
