#pragma once

#include "common/types.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Notices about a window of ours, read on our own connection to the X server,
// the one that draws the window: a black paint made for an exposure is then
// ordered with the frames, never sent ahead of or behind them by another
// connection.
class X11WindowEvents {
public:
    // onExpose gets every part of the window that must be painted again.
    X11WindowEvents(uint32_t window, std::function<void(const TRect&)> onExpose);
    ~X11WindowEvents();
    X11WindowEvents(const X11WindowEvents&) = delete;
    X11WindowEvents& operator=(const X11WindowEvents&) = delete;

    // From now on the window is raised again whenever another top-level
    // window is mapped or restacked: without a window manager nothing else
    // would keep it on top, and an override-redirect window (a notification,
    // a pop-up) is never stacked by one.
    void stayOnTop();

    // Handles what our connection has already read from the server; such
    // notices do not wake the loop by themselves. Costs no system call.
    void handleQueuedEvents();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
