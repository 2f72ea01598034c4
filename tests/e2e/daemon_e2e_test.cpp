// The program under the real xscreensaver daemon, as a user who added one
// line to ~/.xscreensaver meets it.

#include "daemon_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>

using namespace e2e;

namespace {

class DaemonTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
        if (geteuid() != 0)
            GTEST_SKIP() << "running the daemon as an unprivileged user needs root";
        if (Capture("command -v xscreensaver").empty())
            GTEST_SKIP() << "xscreensaver is not installed";
        e2e::Run("xsetroot -solid '#336699'");
        MovePointer(500, 400);
    }

    DaemonFolder folder;
};

} // namespace

TEST_F(DaemonTest, RunsHostedInTheDaemonsWindowWithTheDesktopInTheSpots)
{
    std::filesystem::path program = folder.installBuiltProgram();
    folder.writeUserSettings("[Lumero32]\nRGBorBmp=2\nWaveYesorNo=1\n");
    ExpectHostedUnderTheDaemon(folder, program);
}

// A user who may not write beside the program: the dialog saves into a
// configuration folder that it makes, and the saver reads from there.
TEST_F(DaemonTest, TheDialogSavesIntoANewConfigFolderWhenTheProgramsFolderIsNotWritable)
{
    std::filesystem::path program = folder.installBuiltProgram();
    std::filesystem::path config = folder.home() / "new config";
    Process dialog("/usr/bin/setpriv", { "--reuid=65534", "--regid=65534", "--clear-groups", program.string(), "/c" },
        { "HOME=" + folder.home().string(), "XDG_CONFIG_HOME=" + config.string() });
    auto window = WaitForWindowNamed("Lumero32 Screen Saver for Windows95  Settings", 8000);
    ASSERT_TRUE(window) << dialog.standardError();
    e2e::Run("xdotool windowfocus --sync " + std::to_string(*window));
    ASSERT_TRUE(WaitForFocusedWindowNamed("Lumero32 Screen Saver for Windows95  Settings", 8000));
    PressKey("Return");
    EXPECT_EQ(dialog.waitForExit(8000), 0);
    std::filesystem::path saved = config / "lumero32" / "lumero32.INI";
    ASSERT_TRUE(std::filesystem::exists(saved)) << dialog.standardError();
    EXPECT_FALSE(std::filesystem::exists(folder.bin() / "lumero32.INI"));
    std::ifstream in(saved);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.substr(0, 10), "[Lumero32]");
}

// xscreensaver's settings program writes Lumero32's settings as options onto
// the programs: line; they win over the settings file for that run.
TEST_F(DaemonTest, TheOptionsOnTheProgramsLineOverrideTheSettingsFile)
{
    std::filesystem::path program = folder.installBuiltProgram();
    folder.writeUserSettings("[Lumero32]\nRGBorBmp=2\nSize=40\nWaveYesorNo=0\n");
    XScreenSaverDaemon daemon(folder, program.string() + " --root --mode rgb --size 180 --no-sound");
    ASSERT_TRUE(daemon.ready()) << "xscreensaver did not start";
    daemon.command("-activate");
    ASSERT_TRUE(WaitForProcess(program, true, 5000)) << "the daemon did not start the program";
    // Two gradient spots of 180 pixels, none of the desktop: two spots of 40
    // would show at most 2 * 1257 pixels.
    Census census;
    EXPECT_TRUE(WaitUntil(
        [&] {
            census = CountColours(Screenshot::ofRoot());
            return census.other > 15000;
        },
        "spots of size 180"))
        << "the spots are not of size 180";
    EXPECT_LT(census.root, 200) << "the spots show the desktop: --mode rgb was not taken";
    daemon.command("-deactivate");
    EXPECT_TRUE(WaitForProcess(program, false, 6000)) << "still running after deactivation";
}

// What a user types to list it, with no file of theirs yet, and what takes it
// out again before the package goes: the daemon runs it as its first program
// (xscreensaver-command counts from 1), and after the removal another one.
TEST_F(DaemonTest, OneCommandListsAndSelectsItAndAnotherTakesItOutAgain)
{
    folder.installBuiltProgram();
    folder.writeUserSettings("[Lumero32]\nRGBorBmp=0\nWaveYesorNo=1\n");
    const std::filesystem::path file = folder.home() / ".xscreensaver";
    ASSERT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(std::system(folder.asUser("lumero32 --add-to-xscreensaver --select").c_str()), 0);
    ASSERT_TRUE(std::filesystem::exists(file));

    XScreenSaverDaemon daemon(folder);
    ASSERT_TRUE(daemon.ready()) << "xscreensaver did not start on the file the command made";
    daemon.command("-select 1");
    std::string running;
    EXPECT_TRUE(WaitUntil([&] { return (running = daemon.runningProgram()) == "lumero32 --root"; },
        "the daemon running lumero32 --root, its first program", std::chrono::seconds(20)))
        << "it runs: " << running;
    daemon.command("-deactivate");
    ASSERT_TRUE(WaitUntil([&] { return daemon.runningProgram().empty(); }, "the program gone after -deactivate",
        std::chrono::seconds(10)));

    ASSERT_EQ(std::system(folder.asUser("lumero32 --remove-from-xscreensaver").c_str()), 0);
    EXPECT_EQ(Capture("grep -c 'lumero32 --root' '" + file.string() + "'"), "0\n");
    daemon.command("-select 1");
    EXPECT_TRUE(WaitUntil([&] { return !(running = daemon.runningProgram()).empty(); },
        "the daemon running its own first program", std::chrono::seconds(20)));
    EXPECT_FALSE(running.starts_with("lumero32")) << running;
}
