#include "platform/ui/saver_window.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another client that keeps making and destroying top-level windows below
// every other, so that a scan of the root's children meets windows that are
// gone by the time it asks about them. Returns once the churn is under way
// (the child says so through a pipe after its first round trip with windows
// made and destroyed), or -1.
pid_t startWindowChurn()
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    pid_t child = ::fork();
    if (child != 0) {
        ::close(ready[1]);
        char byte = 0;
        const bool churning = child > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (!churning && child > 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        return churning ? child : -1;
    }
    ::close(ready[0]);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        ::_exit(1);
    std::deque<Window> windows;
    for (int round = 0;; ++round) {
        Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 4, 4, 0, 0, 0);
        XLowerWindow(dpy, w);
        windows.push_back(w);
        if (windows.size() > 40) {
            XDestroyWindow(dpy, windows.front());
            windows.pop_front();
        }
        XFlush(dpy);
        if (round == 41) {
            XSync(dpy, False);
            const char byte = 1;
            (void)!::write(ready[1], &byte, 1);
            ::close(ready[1]);
        }
    }
}

TEST(RunningSaverCheckTest, WindowsVanishingDuringTheScanDoNotHideTheSaver)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    pid_t churn = startWindowChurn();
    ASSERT_GT(churn, 0) << "the other client did not start making windows";

    Window saver = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
    XClassHint hint { const_cast<char*>("lumero32"), const_cast<char*>("TDesktopWindow") };
    XSetClassHint(dpy, saver, &hint);
    XSync(dpy, False);

    int missed = 0;
    for (int i = 0; i < 300; ++i)
        missed += platform::SaverWindowExists() ? 0 : 1;
    EXPECT_EQ(missed, 0) << "scans that did not see the saver window";

    XDestroyWindow(dpy, saver);
    XSync(dpy, False);
    EXPECT_FALSE(platform::SaverWindowExists());
    ::kill(churn, SIGKILL);
    ::waitpid(churn, nullptr, 0);
    XCloseDisplay(dpy);
}

} // namespace
