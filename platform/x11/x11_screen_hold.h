#pragma once

// The full-screen saver's hold on the X screen: above every other window,
// with the keyboard and the pointer grabbed (given up while a box of ours
// shows), and over the whole screen whenever its size changes.

#include "platform/ui/saver_window.h"

#include <X11/Xlib.h>

#include <optional>

namespace platform {

class X11Window;

class X11ScreenHold {
public:
    X11ScreenHold(Display* dpy, X11Window& window, SaverWindowEvents& events);
    ~X11ScreenHold();
    X11ScreenHold(const X11ScreenHold&) = delete;
    X11ScreenHold& operator=(const X11ScreenHold&) = delete;

    // Once the window is mapped: from now on it stays above every other
    // window and over the whole screen.
    void stayOnTop();
    bool staysOnTop() const { return m_stayOnTop; }
    // Takes the keyboard and the pointer, trying again while the window is
    // not yet viewable.
    void grabInput();

    // A notice read from the connection: true when it was the root's, about
    // the screen's size. Call raiseIfCovered once the notices read are done.
    bool notice(XEvent& event);
    void raiseIfCovered();

    // A box of ours takes the keyboard and the pointer and shows above the
    // saver until it is answered.
    void giveWayToBox(bool boxShows);

private:
    bool coversUs(const XEvent& event) const;
    void followScreen(XEvent& event);
    bool tryGrabs();

    Display* m_dpy;
    X11Window& m_window;
    SaverWindowEvents& m_events;
    Window m_root;
    bool m_stayOnTop = false;
    bool m_covered = false; // since the last raise
    std::optional<int> m_grabTimer;
    int m_grabAttempts = 0;
};

} // namespace platform
