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
