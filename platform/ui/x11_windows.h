#pragma once

// Questions about X11 windows that are not ours, asked on a connection of our
// own. An X protocol error never ends the process: it only makes the call
// report failure.

#include "common/types.h"

#include <cstdint>
#include <optional>

namespace platform {

// Whether an X display can be opened at all (DISPLAY set and reachable).
bool DisplayAvailable();

// Whether a direct child of the root window carries this WM_CLASS class.
// Children of other windows (a preview inside its host) are not searched.
bool TopLevelWindowOfClassExists(const char* windowClass);

// Whether the id names an existing window.
bool WindowExists(uint32_t windowId);

// The window's outer rectangle in root (screen) coordinates.
std::optional<TRect> WindowRect(uint32_t windowId);

// Maps the window; the result is not reported.
void ShowForeignWindow(uint32_t windowId);

// Sets WM_CLASS on a window of ours.
void SetWindowClass(uint32_t windowId, const char* instanceName, const char* className);

// The size of the X screen: the root window, which spans every monitor.
int32_t ScreenWidth();
int32_t ScreenHeight();

} // namespace platform
