// The wake-up floor of bench/saver_cpu.sh: the least an X client that shows
// something every 20 ms can cost. It covers the screen with one window, then
// wakes at every period's absolute deadline, fills one 16x16 square in the
// other of two colours and flushes; nothing else wakes it, and it never reads
// from the server. Whatever a saver costs above this client (plus the X
// server's share for it) is its own drawing and its own loop. Ends on SIGTERM
// or SIGINT.
//
// Plain Xlib on purpose: no toolkit, no event loop, no helper library.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>

namespace {

constexpr long PeriodNs = 20'000'000;
constexpr unsigned SquareSide = 16;

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

void installStopHandlers()
{
    struct sigaction action { };
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: the signal must cut the sleep short.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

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

void advance(timespec& deadline)
{
    deadline.tv_nsec += PeriodNs;
    if (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_nsec -= 1'000'000'000;
        ++deadline.tv_sec;
    }
}

// Sleeps to the absolute deadline; false once a stop was asked for.
bool sleepUntil(const timespec& deadline)
{
    while (!stopRequested) {
        int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        if (result == 0)
            return !stopRequested;
        if (result != EINTR)
            return false;
    }
    return false;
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
