#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/x11/screensaver_inhibit.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/wait_until.h"
#include "tests/support/xvfb.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

using ScopedEnv = test_support::ScopedEnvironment;

// The server's screen saver as QueryInfo reports it: its state and the
// milliseconds since the last input (or reset).
struct SaverState {
    int state = 0;
    unsigned long idle = 0;
};

SaverState queryState(Display* x)
{
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    XScreenSaverQueryInfo(x, DefaultRootWindow(x), info);
    const SaverState now { info->state, info->idle };
    XFree(info);
    return now;
}

TEST(ScreenSaverInhibitTest, WithoutADisplayDoesNothing)
{
    ScopedEnv noDisplay("DISPLAY", std::nullopt);
    platform::ScreenSaverInhibit inhibit;
    EXPECT_FALSE(inhibit.suspendsScreenSaver());
}

// The X server's screen saver, with a one-second timeout, starts while idle
// except while the object lives, and the settings are the same afterwards.
TEST(ScreenSaverInhibitTest, HoldsOffTheXScreenSaverWhileItLives)
{
    test_support::Xvfb server("320x240x24");
    if (!server.started())
        GTEST_SKIP() << server.error();
    ScopedEnv display("DISPLAY", server.display());
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "cannot open " << server.display();
    XSetScreenSaver(x, 1, 0, PreferBlanking, AllowExposures);
    // The state once the idle second has run out: the server's saver is on,
    // or the server's own idle count is well past the second (its timer, run
    // in the loop that answers the query, has had its turn) and it is off.
    auto stateAfterIdle = [&] {
        XResetScreenSaver(x);
        XSync(x, False);
        SaverState now;
        EXPECT_TRUE(test_support::WaitUntil(
            [&] {
                now = queryState(x);
                return now.state == ScreenSaverOn || now.idle >= 1300;
            },
            "the end of the idle second"));
        return now.state;
    };

    ASSERT_EQ(stateAfterIdle(), ScreenSaverOn) << "the X screen saver does not start on this server";
    {
        platform::ScreenSaverInhibit inhibit;
        EXPECT_TRUE(inhibit.suspendsScreenSaver());
        EXPECT_NE(stateAfterIdle(), ScreenSaverOn);
    }
    EXPECT_EQ(stateAfterIdle(), ScreenSaverOn) << "the X screen saver stayed off";

    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(x, &timeout, &interval, &blanking, &exposures);
    EXPECT_EQ(timeout, 1);
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(blanking, PreferBlanking);
    EXPECT_EQ(exposures, AllowExposures);
    XCloseDisplay(x);
}

// Display power saving is the server's and stays exactly as it was, on or
// off, while the object lives and afterwards.
TEST(ScreenSaverInhibitTest, LeavesDisplayPowerSavingAlone)
{
    test_support::Xvfb server("320x240x24");
    if (!server.started())
        GTEST_SKIP() << server.error();
    ScopedEnv display("DISPLAY", server.display());
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "cannot open " << server.display();
    int event = 0, error = 0;
    if (!DPMSQueryExtension(x, &event, &error)) {
        XCloseDisplay(x);
        GTEST_SKIP() << "this X server has no DPMS extension";
    }
    auto dpmsEnabled = [&] {
        CARD16 level = 0;
        BOOL enabled = False;
        DPMSInfo(x, &level, &enabled);
        return enabled == True;
    };
    for (bool enabledBefore : { true, false }) {
        SCOPED_TRACE(enabledBefore ? "enabled before" : "disabled before");
        enabledBefore ? DPMSEnable(x) : DPMSDisable(x);
        XSync(x, False);
        ASSERT_EQ(dpmsEnabled(), enabledBefore);
        {
            platform::ScreenSaverInhibit inhibit;
            EXPECT_EQ(dpmsEnabled(), enabledBefore);
        }
        EXPECT_EQ(dpmsEnabled(), enabledBefore);
    }
    XCloseDisplay(x);
}

} // namespace
