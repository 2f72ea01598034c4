// The wake-up floor of bench/saver_cpu.sh: the least an X client that shows
// something every 20 ms can cost. It covers the screen with one window, then
// wakes at every period's absolute deadline, fills one 16x16 square in the
// other of two colours and flushes; nothing else wakes it, and it never reads
// from the server. Whatever a saver costs above this client (plus the X
// server's share for it) is its own drawing and its own loop. Ends on SIGTERM
// or SIGINT.
//
// Plain Xlib on purpose: no toolkit, no event loop, no helper library.

#include "bench/floor_pacing.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

constexpr unsigned SquareSide = 16;

using namespace floor_pacing;

unsigned long colourPixel(Display* display, unsigned short red, unsigned short green, unsigned short blue)
{
    XColor colour {};
    colour.red = red;
    colour.green = green;
    colour.blue = blue;
    if (!XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour))
        return WhitePixel(display, DefaultScreen(display));
    return colour.pixel;
}

// An override-redirect window over the whole root, mapped, and shown before
// the first square is drawn.
Window coverRoot(Display* display)
{
    int screen = DefaultScreen(display);
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = StructureNotifyMask;
    Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, DisplayWidth(display, screen),
        DisplayHeight(display, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, window);
    XEvent event;
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    // From here on the server has nothing to tell this client.
    XSelectInput(display, window, NoEventMask);
    XSync(display, False);
    return window;
}

} // namespace

int main()
{
    installStopHandlers();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "wakeup_floor: cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    Window window = coverRoot(display);
    GC gc = XCreateGC(display, window, 0, nullptr);
    const unsigned long colours[2]
        = { colourPixel(display, 0xffff, 0xcccc, 0x3333), colourPixel(display, 0x3333, 0x6666, 0x9999) };

    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (unsigned frame = 0;; ++frame) {
        advance(deadline);
        if (!sleepUntil(deadline))
            break;
        XSetForeground(display, gc, colours[frame % 2]);
        XFillRectangle(display, window, gc, 0, 0, SquareSide, SquareSide);
        XFlush(display);
    }
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
