#pragma once

// The saver window on X11 (a window of ours on our own X connection), as
// the X11 backend (x11_backend.cpp) makes it.

#include "platform/ui/saver_window.h"

#include <memory>

namespace platform {

class ScreenSaverInhibit;

// `holdOff`, when given, lives as long as the window.
std::unique_ptr<SaverWindow> CreateX11SaverWindow(
    const SaverWindowPlace& place, SaverWindowEvents& events, std::unique_ptr<ScreenSaverInhibit> holdOff);

} // namespace platform
