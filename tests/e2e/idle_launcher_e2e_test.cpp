// The idle launcher on a plain X server without a screen-saver daemon: the
// server's own idle time and screen-saver timeout, the saver it starts,
// a program that holds the server's saver off, and xscreensaver running.
// Each case on an X server of its own.

#include "daemon_support.h"
#include "e2e_support.h"
#include "tests/support/process_tree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

class IdleLauncherX11Test : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
        // RGB, so that no picture of the screen is taken each time.
        install.writeSettings("[Lumero32]\nRGBorBmp=0\n");
    }

    // Waits until the launcher's saver covers the screen; its pid.
    std::optional<int> waitForSaver(Process& launcher, const std::string& when)
    {
        std::optional<int> saver;
        EXPECT_TRUE(WaitUntil([&] { return (saver = test_support::FirstChildOf(launcher.pid())).has_value(); },
            "the saver starting " + when))
            << launcher.standardError();
        EXPECT_TRUE(WaitForVisibleWindowOfClass("TDesktopWindow", 20000)) << "no saver window " << when;
        return saver;
    }

    Installation install;
};

// Without --after the server's screen-saver timeout (xset s) is the idle
// time; a key ends the saver, the next idle period starts the next one, and
// SIGTERM ends the launcher with its saver.
TEST_F(IdleLauncherX11Test, StartsTheSaverAfterTheServersTimeoutAgainAfterAKeyAndEndsWithIt)
{
    e2e::Run("xset s 1");
    Process launcher(install.program(), { "--idle" });
    std::optional<int> saver = waitForSaver(launcher, "after the first idle time");
    ASSERT_TRUE(saver);
    EXPECT_NE(launcher.standardError().find("idle launcher: watching the X server's idle time (MIT-SCREEN-SAVER); "
                                            "the saver starts after 1 s idle (the X server's screen-saver timeout)"),
        std::string::npos)
        << launcher.standardError();

    PressKey("a");
    ASSERT_TRUE(WaitUntil([&] { return test_support::ProcessGone(*saver); }, "the saver ending on a key"));
    saver = waitForSaver(launcher, "after the next idle time");
    ASSERT_TRUE(saver);

    kill(launcher.pid(), SIGTERM);
    EXPECT_EQ(launcher.waitForExit(test_support::DefaultDeadline), 0) << launcher.standardError();
    EXPECT_TRUE(test_support::ProcessGone(*saver)) << "the saver outlived its launcher";
}

// A program that holds the X screen saver off by resetting the server's idle
// time (as xdg-screensaver and video players do) holds the launcher off too;
// once it stops, the saver comes after --after's time.
TEST_F(IdleLauncherX11Test, NotWhileAProgramResetsTheServersIdleTime)
{
    Process inhibitor("/bin/sh", { "-c", "while :; do xset s reset; sleep 0.2; done" });
    // The idle time is many reset periods long: on a loaded machine starting
    // xset can take a second, and a reset that comes late is rightly no hold.
    Process launcher(install.program(), { "--idle", "--after", "3" });
    ASSERT_TRUE(
        WaitUntil([&] { return launcher.standardError().find("after 3 s idle (--after)") != std::string::npos; },
            "the launcher's line"))
        << launcher.standardError();
    // Two idle times, which would have started a saver twice over.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_FALSE(test_support::FirstChildOf(launcher.pid())) << "a saver started while the idle time was being reset";

    kill(inhibitor.pid(), SIGKILL);
    ASSERT_TRUE(inhibitor.waitForExit(5000));
    const std::optional<int> saver = waitForSaver(launcher, "once nothing holds it off");
    kill(launcher.pid(), SIGTERM);
    EXPECT_EQ(launcher.waitForExit(test_support::DefaultDeadline), 0) << launcher.standardError();
    if (saver) {
        EXPECT_TRUE(test_support::ProcessGone(*saver));
    }
}

// Beside a running xscreensaver (the user's, as the launcher is) it says so
// and ends with 0, starting nothing.
TEST_F(IdleLauncherX11Test, StepsAsideForARunningXScreenSaver)
{
    DaemonFolder folder;
    const fs::path program = folder.installBuiltProgram();
    XScreenSaverDaemon daemon(folder, program.string() + " --root");
    ASSERT_TRUE(daemon.ready());
    Process launcher("/usr/bin/setpriv",
        { "--reuid=65534", "--regid=65534", "--clear-groups", program.string(), "--idle", "--after", "1" },
        { "HOME=" + folder.home().string(), "XDG_RUNTIME_DIR=" + (folder.root() / "run").string() });
    EXPECT_EQ(launcher.waitForExit(test_support::DefaultDeadline), 0) << launcher.standardError();
    EXPECT_NE(launcher.standardError().find("xscreensaver already runs in this session"), std::string::npos)
        << launcher.standardError();
}

} // namespace
