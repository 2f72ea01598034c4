// The black-screen watcher of bench/saver_cpu.sh: tells the moment the
// screen turned black, as a person in front of it would see it. It reads the
// screen's top-left and bottom-right pixels about every millisecond; a
// saver's spots never reach a corner of the screen (their circles leave the
// corners of their squares out), so once both corners are black, a window of
// the saver covers the screen. It prints "ready" when it watches, then the
// moment both corners were first black (nanoseconds of the real-time clock),
// or 0 when that did not happen within the time limit, and ends.
//   black_watch [limit seconds, default 5]
//
// Plain Xlib on purpose: none of the program's code.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long nowNs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return (long long)t.tv_sec * 1'000'000'000 + t.tv_nsec;
}

bool blackAt(Display* display, Window root, int x, int y)
{
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const bool black = (XGetPixel(image, 0, 0) & 0xFFFFFFu) == 0;
    XDestroyImage(image);
    return black;
}

} // namespace

int main(int argc, char** argv)
{
    const double limitSeconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "black_watch: cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int right = DisplayWidth(display, screen) - 1;
    const int bottom = DisplayHeight(display, screen) - 1;
    std::printf("ready\n");
    std::fflush(stdout);
    const long long deadline = nowNs(CLOCK_MONOTONIC) + (long long)(limitSeconds * 1e9);
    long long seen = 0;
    while (nowNs(CLOCK_MONOTONIC) < deadline) {
        if (blackAt(display, root, 0, 0) && blackAt(display, root, right, bottom)) {
            seen = nowNs(CLOCK_REALTIME);
            break;
        }
        const timespec pause { 0, 1'000'000 };
        nanosleep(&pause, nullptr);
    }
    std::printf("%lld\n", seen);
    XCloseDisplay(display);
    return 0;
}
