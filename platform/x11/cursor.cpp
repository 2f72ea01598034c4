#include "platform/ui/cursor.h"

#include "platform/linux/cursor_listener.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_cursor.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

    int s_displayCount = 0;
    int s_forcedShown = 0; // ScopedCursorShown objects alive
    std::vector<Window> s_windows;

    std::function<void(bool)>& shownListener()
    {
        static std::function<void(bool)> listener;
        return listener;
    }

    // A cursor of one transparent pixel, made once.
    Cursor blankCursor(Display* dpy)
    {
        static Cursor blank = [dpy] {
            char bits = 0;
            Pixmap empty = XCreateBitmapFromData(dpy, DefaultRootWindow(dpy), &bits, 1, 1);
            XColor black {};
            Cursor cursor = XCreatePixmapCursor(dpy, empty, empty, &black, &black, 0, 0);
            XFreePixmap(dpy, empty);
            return cursor;
        }();
        return blank;
    }

    bool hidden() { return s_displayCount < 0 && s_forcedShown == 0; }

    void apply(Window window)
    {
        Display* dpy = X11Connection::display();
        if (!dpy)
            return;
        // None gives the window its parent's cursor: the desktop's pointer.
        XDefineCursor(dpy, window, hidden() ? blankCursor(dpy) : None);
    }

    void applyToAll()
    {
        if (shownListener())
            shownListener()(!hidden());
        // Without windows of ours (a saver on Wayland) the X display is
        // left unopened.
        if (s_windows.empty())
            return;
        for (Window window : s_windows)
            apply(window);
        if (Display* dpy = X11Connection::display())
            XFlush(dpy);
    }

} // namespace

void FollowCursorCount(uint32_t window)
{
    s_windows.push_back(window);
    apply(window);
}

void StopFollowingCursorCount(uint32_t window) { std::erase(s_windows, Window(window)); }

void SetCursorShownListener(std::function<void(bool)> listener)
{
    shownListener() = std::move(listener);
    if (shownListener())
        shownListener()(!hidden());
}

int ShowCursor(bool show)
{
    s_displayCount += show ? 1 : -1;
    applyToAll();
    return s_displayCount;
}

ScopedCursorShown::ScopedCursorShown()
{
    ++s_forcedShown;
    applyToAll();
}

ScopedCursorShown::~ScopedCursorShown()
{
    --s_forcedShown;
    applyToAll();
}

} // namespace platform
