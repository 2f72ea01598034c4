// The program under the real xscreensaver daemon, as a user who added one
// line to ~/.xscreensaver meets it.

#include "daemon_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace e2e;

namespace {

constexpr Rgb RootColour { 0x33, 0x66, 0x99 };
constexpr Rgb Black { 0, 0, 0 };

struct Census {
    int black = 0;
    int root = 0;
    int other = 0;
};

Census countColours(const Screenshot& shot)
{
    Census c;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            Rgb p = shot.at(x, y);
            (p == Black ? c.black : p == RootColour ? c.root : c.other)++;
        }
    }
    return c;
}

class DaemonTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
        if (capture("command -v xscreensaver").empty())
            GTEST_SKIP() << "xscreensaver is not installed";
        run("xsetroot -solid '#336699'");
        movePointer(500, 400);
    }

    DaemonFolder folder;
};

} // namespace

// Activation draws our spots into the daemon's window, and deactivation ends
// us at once. The settings come from the user's configuration folder, since
// the user may not write beside the program.
void expectHostedUnderTheDaemon(const DaemonFolder& folder, const std::filesystem::path& program)
{
    XScreenSaverDaemon daemon(folder, program.string() + " --root");
    ASSERT_TRUE(daemon.ready()) << "xscreensaver did not start";
    daemon.command("-activate");
    ASSERT_TRUE(waitForProcess(program, true, 5000)) << "the daemon did not start the program";
    int pid = *processOf(program);
    sleepMs(1500);

    // SCREEN mode: each spot shows the desktop as it was before blanking,
    // inside the daemon's black window.
    Census census = countColours(Screenshot::ofRoot());
    EXPECT_GT(census.root, 2 * 7000) << "no spots of the desktop";
    EXPECT_GT(census.black, 1024 * 768 / 2) << "the daemon's window is not black around the spots";
    EXPECT_EQ(census.other, 0);
    std::string daemonWindow;
    for (const TopLevelWindow& w : mappedTopLevelWindows()) {
        if (w.windowClass == "XScreenSaver" && w.pid == pid)
            daemonWindow = std::to_string(w.id);
        else
            EXPECT_NE(w.pid, pid) << "a window of ours at the top level, class " << w.windowClass;
    }
    ASSERT_FALSE(daemonWindow.empty()) << "no daemon window runs the program";
    EXPECT_NE(capture("xwininfo -children -id " + daemonWindow).find("\"lumero32\")  1024x768+0+0"),
        std::string::npos)
        << "our window is not a child of the daemon's filling it";

    auto before = std::chrono::steady_clock::now();
    daemon.command("-deactivate");
    EXPECT_TRUE(waitForProcess(program, false, 2000)) << "still running after deactivation";
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    std::printf("program gone %lld ms after -deactivate\n", static_cast<long long>(took.count()));
    Census after;
    for (int i = 0; i < 30 && after.root != 1024 * 768; ++i) {
        sleepMs(100);
        after = countColours(Screenshot::ofRoot());
    }
    EXPECT_EQ(after.root, 1024 * 768) << "something is left on the screen: " << after.black << " black, "
                                      << after.other << " other pixels";
}

TEST_F(DaemonTest, RunsHostedInTheDaemonsWindowWithTheDesktopInTheSpots)
{
    std::filesystem::path program = folder.installBuiltProgram();
    folder.writeUserSettings("[Lumero32]\nRGBorBmp=2\nWaveYesorNo=1\n");
    expectHostedUnderTheDaemon(folder, program);
}

// A user who may not write beside the program: the dialog saves into a
// configuration folder that it makes, and the saver reads from there.
TEST_F(DaemonTest, TheDialogSavesIntoANewConfigFolderWhenTheProgramsFolderIsNotWritable)
{
    std::filesystem::path program = folder.installBuiltProgram();
    std::filesystem::path config = folder.home() / "new config";
    Process dialog("/usr/bin/setpriv",
        { "--reuid=65534", "--regid=65534", "--clear-groups", program.string(), "/c" },
        { "HOME=" + folder.home().string(), "XDG_CONFIG_HOME=" + config.string() });
    auto window = waitForWindowNamed("Lumero32 Screen Saver for Windows95  Settings", 8000);
    ASSERT_TRUE(window) << dialog.standardError();
    sleepMs(300);
    run("xdotool windowfocus --sync " + std::to_string(*window) + " key Return");
    EXPECT_EQ(dialog.waitForExit(8000), 0);
    std::filesystem::path saved = config / "lumero32" / "lumero32.INI";
    ASSERT_TRUE(std::filesystem::exists(saved)) << dialog.standardError();
    EXPECT_FALSE(std::filesystem::exists(folder.bin() / "lumero32.INI"));
    std::ifstream in(saved);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.substr(0, 10), "[Lumero32]");
}
