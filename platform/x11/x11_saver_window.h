#pragma once

// The saver window on X11 (a window of ours on our own X connection), as
// the window-system factory makes it.

#include "platform/ui/saver_window.h"

#include <memory>

namespace platform {

// The class (WM_CLASS) by which other programs, and a second start of this
// one, know the saver window.
constexpr const char* SaverWindowClass = "TDesktopWindow";

// Whether an X display can be opened.
bool X11Available();

std::unique_ptr<SaverWindow> CreateX11SaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events);

// Whether a direct child of the root window carries the saver window's class.
// Children of other windows (a preview inside its host) are not searched.
bool X11SaverWindowExists();

// Gives a window of ours the saver window's class.
void SetSaverWindowClass(uint32_t window);

// The root window, which shows the whole screen; 0 without a display.
uint32_t X11RootWindow();

} // namespace platform
