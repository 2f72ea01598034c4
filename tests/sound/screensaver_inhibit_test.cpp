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

#include "platform/linux/screensaver_inhibit.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Sets an environment variable, or removes it, for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// An X server of the test's own, so that blanking it disturbs no other test.
class PrivateXvfb {
public:
    PrivateXvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* argv[] = { const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
            const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), const_cast<char*>("-screen"),
            const_cast<char*>("0"), const_cast<char*>("320x240x24"), nullptr };
        if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // Xvfb writes the display number and a newline once it accepts
        // clients; it must get to write the newline before the pipe closes.
        std::string number;
        char c = 0;
        while (m_pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (c == '\n' && !number.empty())
            m_name = ":" + number;
    }
    ~PrivateXvfb()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Empty when the server did not start.
    const std::string& name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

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
    PrivateXvfb server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    ScopedEnv display("DISPLAY", server.name());
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "cannot open " << server.name();
    XSetScreenSaver(x, 1, 0, PreferBlanking, AllowExposures);
    auto stateAfterIdle = [&] {
        XResetScreenSaver(x);
        XSync(x, False);
        std::this_thread::sleep_for(2s);
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        XScreenSaverQueryInfo(x, DefaultRootWindow(x), info);
        int state = info->state;
        XFree(info);
        return state;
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
    PrivateXvfb server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb could not be started";
    ScopedEnv display("DISPLAY", server.name());
    Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "cannot open " << server.name();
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
