// The pointer over the X windows of ours, as the cursor's display count
// decides (platform/ui/cursor_count): blank while it hides, the desktop's own
// pointer while it shows.

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_cursor.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

    bool s_shown = true;
    std::vector<Window> s_windows;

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

    void apply(Window window)
    {
        Display* dpy = X11Connection::display();
        if (!dpy)
            return;
        // None gives the window its parent's cursor: the desktop's pointer.
        XDefineCursor(dpy, window, s_shown ? None : blankCursor(dpy));
    }

} // namespace

void FollowCursorCount(uint32_t window)
{
    s_windows.push_back(window);
    apply(window);
}

void StopFollowingCursorCount(uint32_t window) { std::erase(s_windows, Window(window)); }

void ShowX11Cursor(bool shown)
{
    s_shown = shown;
    // Without windows of ours the X display is left unopened.
    if (s_windows.empty())
        return;
    for (Window window : s_windows)
        apply(window);
    if (Display* dpy = X11Connection::display())
        XFlush(dpy);
}

} // namespace platform
