#pragma once

// Questions about the system's windows, most of them not ours, by their
// native ids (an X11 window id, an HWND). On X11 they are asked on a
// connection of our own, and a protocol error never ends the process: it only
// makes the call report failure.

#include "common/types.h"

#include <cstdint>
#include <optional>
#include <string>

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

// The size of the window's drawing area, without its border.
std::optional<TPoint> WindowClientSize(uint32_t windowId);

// Maps the window; the result is not reported.
void ShowForeignWindow(uint32_t windowId);

// Sets the name that task bars and window lists show for a window of ours
// (_NET_WM_ICON_NAME and WM_ICON_NAME), leaving its caption as it is.
void SetWindowIconName(uint32_t windowId, const std::string& utf8Name);

// Sets WM_CLASS on a window of ours.
void SetWindowClass(uint32_t windowId, const char* instanceName, const char* className);

// The size of the X screen: the root window, which spans every monitor.
int32_t ScreenWidth();
int32_t ScreenHeight();

} // namespace platform
