#pragma once

// Questions about the system's windows, most of them not ours, by their
// native ids as the command line gives them. A window that has gone away only
// makes a call report failure.

#include "common/types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Whether the window system can be reached at all.
bool DisplayAvailable();

// Whether the id names an existing window.
bool WindowExists(uint32_t windowId);

// The window's outer rectangle in screen coordinates.
std::optional<TRect> WindowRect(uint32_t windowId);

// The size of the window's drawing area, without its border.
std::optional<TPoint> WindowClientSize(uint32_t windowId);

// Shows the window; the result is not reported.
void ShowForeignWindow(uint32_t windowId);

// Sets the name that task bars and window lists show for a window of ours,
// leaving its caption as it is. On Linux, for the toolkit's windows of the
// widget library (platform/qt).
void SetWindowIconName(uint32_t windowId, const std::string& utf8Name);

// The size of the whole screen, which spans every monitor.
int32_t ScreenWidth();
int32_t ScreenHeight();

} // namespace platform
