#pragma once

// Window handles and the screen, for the Win32 pieces of the window layer.

#include "common/types.h"

#include <windows.h>

#include <cstdint>

namespace win32 {

// The portable code keeps a window as a 32-bit number, as a handle given on
// the command line is. Window handles hold 32 significant bits and are
// sign-extended when they widen, on every Windows that runs 64-bit programs.
inline HWND HandleFromId(uint32_t id) { return reinterpret_cast<HWND>(intptr_t(int32_t(id))); }
inline uint32_t IdFromHandle(HWND window) { return uint32_t(reinterpret_cast<uintptr_t>(window)); }

// The virtual screen: the rectangle that holds every monitor, in screen
// coordinates. Its top-left corner is negative when a monitor lies left of
// or above the primary one.
TRect VirtualScreen();

// The pixels per inch of the monitor that the window is on, for a program
// aware of each monitor's (Windows 10 1607 and later); else the system's.
int DpiOf(HWND window);

// Before a box: shows this process's full-screen saver window, if it has one
// and it is not on the screen yet, and says whether it has one, as a box
// must then stand above that topmost window. Until the box is gone the
// saver does not take the box's foreground for another program's.
bool ShowFullScreenSaverFirst();

// After that box: the saver takes the foreground back (Windows gives it to
// no tool window by itself) and paints where the box stood.
void FullScreenSaverAfterBox();

} // namespace win32
