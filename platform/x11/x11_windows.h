#pragma once

// Questions about windows and screens on our own X connection, by their X
// ids: what the X11 backend (x11_backend.cpp) answers the program with, and
// what the saver window and the toolkit's windows on X11 ask.

#include "common/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Surface;

namespace x11 {

    // The class (WM_CLASS) by which other programs, and a second start of
    // this one, know the saver window.
    constexpr const char* SaverWindowClass = "TDesktopWindow";

    // Whether an X display can be opened.
    bool Available();

    bool WindowExists(uint32_t windowId);
    // The outer rectangle in root-window coordinates, the X border included.
    std::optional<TRect> WindowRect(uint32_t windowId);
    // The size of the drawing area, without the border.
    std::optional<TPoint> WindowClientSize(uint32_t windowId);
    void ShowForeignWindow(uint32_t windowId);
    void SetWindowIconName(uint32_t windowId, const std::string& utf8Name);

    // The X screen, which spans every monitor; 0 without a display.
    int32_t ScreenWidth();
    int32_t ScreenHeight();
    // The monitor that holds the centre of the window (XRandR's monitors),
    // the whole X screen when none does.
    std::optional<TRect> ScreenOfWindow(uint32_t window);
    // The root window's pixels, every window on it.
    std::unique_ptr<Surface> SnapshotScreen();

    // Whether a direct child of the root window carries the saver window's
    // class. Children of other windows (a preview inside its host) are not
    // searched.
    bool SaverWindowExists();
    // Gives a window of ours the saver window's class.
    void SetSaverWindowClass(uint32_t window);

} // namespace x11

} // namespace platform
