// The saver as a user meets it, on the X display of the test command
// (1024 x 768). Every test runs its own copy of the program with its own
// settings file.

#include "e2e_support.h"
#include "tests/sanitizers/sanitizer_build.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr Rgb RootColour { 0x33, 0x66, 0x99 };
constexpr Rgb Black { 0, 0, 0 };

std::string settings(const std::string& extraLines) { return "[Lumero32]\n" + extraLines; }

class SaverTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
        ASSERT_TRUE(test_support::ResetInputFocus(""));
        e2e::Run("xsetroot -solid '#336699'");
        MovePointer(500, 400);
    }

    Installation install;
};

bool insideCircle(int x, int y, int left, int top, int size)
{
    int64_t dx = 2 * int64_t(x) + 1 - 2 * int64_t(left) - size;
    int64_t dy = 2 * int64_t(y) + 1 - 2 * int64_t(top) - size;
    return dx * dx + dy * dy <= int64_t(size) * size;
}

// Whether the screen shows exactly two circles of the root colour with these
// squares' top-left corners, and black everywhere else.
bool showsSpotsAt(const Screenshot& shot, int x1, int y1, int x2, int y2, int size)
{
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            bool inside = insideCircle(x, y, x1, y1, size) || insideCircle(x, y, x2, y2, size);
            if (shot.at(x, y) != (inside ? RootColour : Black))
                return false;
        }
    }
    return true;
}

// Whether the window sits at (0, 0) with the size of the whole test screen.
void expectCoversTheScreen(uint32_t window)
{
    std::string geometry = Capture("xwininfo -id " + std::to_string(window));
    EXPECT_NE(geometry.find("Absolute upper-left X:  0"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Absolute upper-left Y:  0"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Width: 1024"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Height: 768"), std::string::npos) << geometry;
}

// The spots' top-left corners after `frames` frames at the default size of
// 100 on the test screen: from (28, 0) and (187, 575) in steps of (2, 2) and
// (-2, -2), turned at the edges as the saver's edge test turns them (in
// Cross mode a meeting changes nothing).
struct Corners {
    int x1, y1, x2, y2;
};

Corners cornersAfter(int frames)
{
    int position[4] = { 28, 0, 187, 575 };
    int step[4] = { 2, 2, -2, -2 };
    const int limit[4] = { 1024, 768, 1024, 768 };
    for (int frame = 0; frame < frames; ++frame)
        for (int i = 0; i < 4; ++i) {
            if (position[i] < 0 || position[i] + 100 >= limit[i])
                step[i] = -step[i];
            position[i] += step[i];
        }
    return { position[0], position[1], position[2], position[3] };
}

// The frame from `first` to `last` whose spots the screen shows exactly (with
// the desktop's colour in them), or 0.
int frameOnScreen(const Screenshot& shot, int first, int last)
{
    for (int frame = first; frame <= last; ++frame) {
        const Corners c = cornersAfter(frame);
        // Cheap first: both centres lit, before every pixel is compared.
        if (shot.at(c.x1 + 50, c.y1 + 50) != RootColour || shot.at(c.x2 + 50, c.y2 + 50) != RootColour)
            continue;
        if (showsSpotsAt(shot, c.x1, c.y1, c.x2, c.y2, 100))
            return frame;
    }
    return 0;
}

// Waits until the screen shows a frame from `first` to `last` while the
// saver runs; that frame, or 0.
int waitForFrame(Process& saver, int first, int last)
{
    int frame = 0;
    EXPECT_TRUE(
        WaitUntil([&] { return !saver.running() || (frame = frameOnScreen(Screenshot::ofRoot(), first, last)) > 0; },
            "a frame from " + std::to_string(first) + " to " + std::to_string(last) + " on the screen"));
    EXPECT_TRUE(saver.running()) << "the saver ended";
    return frame;
}

bool allBlack(const Screenshot& shot)
{
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.at(x, y) != Black)
                return false;
    return true;
}

} // namespace

TEST_F(SaverTest, CoversTheScreenAndShowsTheDesktopThroughTwoCirclesFromTheirStartPositions)
{
    install.writeSettings(settings("Speed=400\n"));
    Process saver(install.program(), { "/s" });
    auto window = WaitForWindowOfClass("TDesktopWindow", 5000);
    ASSERT_TRUE(window) << saver.standardError();

    expectCoversTheScreen(*window);
    // From (28, 0) and (187, 575), two pixels a frame on each axis.
    EXPECT_GT(waitForFrame(saver, 1, 10), 0) << "no frame count explains the screen";

    PressKey("space");
    EXPECT_EQ(saver.waitForExit(5000), 0);
}

TEST_F(SaverTest, TheFirstFrameIsOnScreenAtOnceEvenWhenFramesAreLong)
{
    // Frame 1 lasts five seconds: it must not be lost under the window's first
    // black paint.
    install.writeSettings(settings("Speed=5000\n"));
    Process saver(install.program(), { "/s" });
    ASSERT_TRUE(WaitForVisibleWindowOfClass("TDesktopWindow", 5000)) << saver.standardError();
    // Lost, frame 1 never shows: frame 2 comes with spots elsewhere.
    EXPECT_EQ(waitForFrame(saver, 1, 1), 1) << "frame 1 is not on the screen";
    PressKey("space");
    EXPECT_EQ(saver.waitForExit(8000), 0);
}

TEST_F(SaverTest, MouseMovementEndsItOnlyAfterTenFrames)
{
    install.writeSettings(settings("Speed=300\n"));
    Process saver(install.program(), {});
    ASSERT_TRUE(WaitForWindowOfClass("TDesktopWindow", 5000));
    ASSERT_GT(waitForFrame(saver, 1, 10), 0);
    MovePointer(300, 200);
    MovePointer(320, 260);
    // The movements came before this frame was on the screen.
    const int moved = frameOnScreen(Screenshot::ofRoot(), 1, 10);
    ASSERT_GT(moved, 0) << "the pointer moved only after the first ten frames: the machine was too slow for this test";
    EXPECT_GT(waitForFrame(saver, moved + 2, 40), 0) << "a movement during the first ten frames ended the saver";

    // Ten frames without a movement, and some more.
    EXPECT_GT(waitForFrame(saver, 12, 60), 0) << "ended after ten frames without a movement";
    MovePointer(600, 500);
    EXPECT_EQ(saver.waitForExit(3000), 0);
}

TEST_F(SaverTest, AStillPointerUnderTheNewWindowIsNoMovement)
{
    // The window appears under the pointer and grabs it; the toolkit may report
    // that as motion, which must not count.
    Process saver(install.program(), { "/s" });
    ASSERT_TRUE(WaitForWindowOfClass("TDesktopWindow", 5000));
    // Past the first ten frames, in which no movement counts.
    EXPECT_GT(waitForFrame(saver, 12, 3000), 0) << "the saver did not live past its tenth frame";
    MovePointer(500, 400); // the same place again
    EXPECT_TRUE(WaitForFramesDrawn(saver, 2));
    MovePointer(520, 420);
    EXPECT_EQ(saver.waitForExit(3000), 0);
}

TEST_F(SaverTest, PlayModeSteersInsteadOfStopping)
{
    install.writeSettings(settings("Control=1\nStopOnMouseMove=1\n"));
    Process saver(install.program(), { "/s" });
    ASSERT_TRUE(WaitForWindowOfClass("TDesktopWindow", 5000));
    // Past the first ten frames, so that the movements would count.
    ASSERT_TRUE(WaitForFramesDrawn(saver, 12));
    // Each movement a frame apart, so that each steers on its own.
    for (int i = 0; i < 5; ++i) {
        MovePointer(100 + 100 * i, 100 + 50 * i);
        ASSERT_TRUE(WaitForFramesDrawn(saver, 1));
    }
    EXPECT_TRUE(WaitForFramesDrawn(saver, 2));
    PressKey("Return");
    EXPECT_EQ(saver.waitForExit(5000), 0);
}

TEST_F(SaverTest, ASecondStartBesideARunningSaverEndsAtOnce)
{
    Process saver(install.program(), { "/s" });
    ASSERT_TRUE(WaitForWindowOfClass("TDesktopWindow", 5000));
    for (const char* role : { "/s", "/c", "/a" }) {
        SCOPED_TRACE(role);
        Process second(install.program(), { role });
        EXPECT_EQ(second.waitForExit(3000), 0);
    }
    PressKey("Escape");
    EXPECT_EQ(saver.waitForExit(5000), 0);
}

TEST_F(SaverTest, PreviewLivesInItsHostIgnoresKeysAndEndsWithTheHost)
{
    Process host("/usr/bin/xmessage", { "-geometry", "320x200+40+40", "-name", "previewhost", "host" });
    auto hostWindow = WaitForWindowOfClass("Xmessage", 5000);
    ASSERT_TRUE(hostWindow);
    install.writeSettings(settings("Speed=20\nRGBorBmp=0\n"));
    Process preview(install.program(), { "/p", std::to_string(*hostWindow) });
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !preview.running()
                || Capture("xwininfo -children -id " + std::to_string(*hostWindow)).find("320x200+0+0")
                != std::string::npos;
        },
        "the preview's window in its host"));
    ASSERT_TRUE(preview.running()) << preview.standardError();

    // The preview is a child of the host: the running-saver check does not see it.
    Process second(install.program(), { "/a" });
    EXPECT_TRUE(WaitForFocusedWindowNamed("lumero32", 5000)) << "the preview was taken for a running saver";
    EXPECT_TRUE(second.running());
    PressKey("Return");
    EXPECT_EQ(second.waitForExit(3000), 0);

    std::string tree = Capture("xwininfo -children -id " + std::to_string(*hostWindow));
    EXPECT_NE(tree.find("320x200+0+0"), std::string::npos) << tree;

    // The spots show inside the host: the gradient has no black in it.
    std::string where
        = Capture("xwininfo -id " + std::to_string(*hostWindow) + " | awk '/Absolute upper-left/ {print $4}'");
    std::istringstream corner(where);
    int hostX = 0, hostY = 0;
    corner >> hostX >> hostY;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const Screenshot shot = Screenshot::ofArea(hostX, hostY, 320, 200);
            int lit = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x)
                    lit += shot.at(x, y) != Black;
            return lit > 2000;
        },
        "spots inside the preview"));

    PressKey("a");
    EXPECT_TRUE(WaitForFramesDrawn(preview, 2, hostX, hostY, 320, 200)) << "a key ended the preview";

    kill(host.pid(), SIGTERM);
    EXPECT_EQ(preview.waitForExit(5000), 0);
}

TEST_F(SaverTest, BadPreviewHandlesReportAnErrorAndExitWithOne)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        { "not a number", { "/p", "abc" }, "'abc' は整数ではありません" },
        { "no handle at all", { "/p" }, "'' は整数ではありません" },
        { "a number that names no window", { "/p", "$7FFFFFF0" }, "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Process preview(install.program(), c.args);
        ASSERT_TRUE(WaitForFocusedWindowNamed("ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", 5000));
        PressKey("Return");
        EXPECT_EQ(preview.waitForExit(5000), 1);
        EXPECT_NE(preview.standardError().find(c.message), std::string::npos) << preview.standardError();
    }
}

// A starter script beside the program that runs it through `command`, which
// ends with the program's path and arguments in "$0" and "$@".
fs::path writeStarter(const Installation& install, const std::string& name, const std::string& command)
{
    fs::path script = install.folder() / name;
    std::ofstream(script) << "#!/bin/bash\nprogram=\"$(dirname \"$0\")/lumero32\"\n" << command << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

// The message box is captioned with the program file's name, whatever name
// the program was started by.
TEST_F(SaverTest, PasswordRequestShowsItsMessageAndEndsWithZero)
{
    const struct {
        const char* name;
        std::string command;
    } cases[] = {
        { "started as itself", "exec \"$program\" \"$@\"" },
        { "started under another name", "exec -a Other.name \"$program\" \"$@\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Process password(writeStarter(install, "start", c.command), { "/a" });
        ASSERT_TRUE(WaitForFocusedWindowNamed("lumero32", 5000)) << password.standardError();
        EXPECT_TRUE(password.running());
        PressKey("Return");
        EXPECT_EQ(password.waitForExit(5000), 0);
    }
}

// Without /proc the program cannot find its own file, and so not its
// settings: it says so and ends, rather than use a settings file elsewhere.
TEST_F(SaverTest, WithoutItsOwnFileItReportsAnErrorAndExitsWithOne)
{
    LUMERO_SKIP_UNDER_SHADOW_MEMORY_SANITIZER_BECAUSE("the sanitizer's runtime needs the /proc this test hides");
    if (::geteuid() != 0 || std::system("unshare --mount true 2>/dev/null") != 0)
        GTEST_SKIP() << "needs a mount namespace of its own (root)";
    fs::path starter = writeStarter(install, "start-without-proc",
        "exec unshare --mount --fork sh -c 'mount -t tmpfs none /proc && exec \"$0\" \"$@\"' \"$program\" \"$@\"");
    Process saver(starter, { "/s" });
    ASSERT_TRUE(WaitForFocusedWindowNamed("ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", 5000)) << saver.standardError();
    PressKey("Return");
    EXPECT_EQ(saver.waitForExit(5000), 1);
    EXPECT_NE(saver.standardError().find("/proc/self/exe"), std::string::npos) << saver.standardError();
    EXPECT_FALSE(fs::exists(fs::current_path() / "lumero32.INI"));
}

TEST_F(SaverTest, ATextFileAsBitmapShowsTheErrorThenABlackWindowThatAKeyEnds)
{
    std::ofstream(install.folder() / "notes.bmp") << "these are not pixels\n";
    install.writeSettings(settings("RGBorBmp=1\nBackBmpFile=" + (install.folder() / "notes.bmp").string() + "\n"));
    Process saver(install.program(), { "/s" });
    ASSERT_TRUE(WaitForFocusedWindowNamed("lumero32", 5000)) << saver.standardError();
    PressKey("Return");
    ASSERT_TRUE(WaitForWindowOfClass("TDesktopWindow", 5000));
    EXPECT_TRUE(WaitUntil([] { return allBlack(Screenshot::ofRoot()); }, "a black screen"));
    PressKey("x");
    EXPECT_EQ(saver.waitForExit(5000), 0);
}

// A daemon or a session manager may end the saver while its error box waits
// for an answer: each signal ends it in order, and nothing it started lives
// on, even without a session bus for the toolkit to use.
TEST_F(SaverTest, ASignalWhileTheErrorBoxShowsEndsItAndLeavesNoProcess)
{
    std::ofstream(install.folder() / "notes.bmp") << "these are not pixels\n";
    install.writeSettings(settings("RGBorBmp=1\nBackBmpFile=" + (install.folder() / "notes.bmp").string() + "\n"));
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(strsignal(signal));
        const std::string mark = "LUMERO_E2E_MARK=" + std::to_string(::getpid()) + "-" + std::to_string(signal);
        Process saver(install.program(), { "/s" }, { mark, "DBUS_SESSION_BUS_ADDRESS=" });
        ASSERT_TRUE(WaitForFocusedWindowNamed("lumero32", 5000)) << saver.standardError();
        kill(saver.pid(), signal);
        EXPECT_EQ(saver.waitForExit(5000), 0);
        std::vector<int> left = ProcessesMarked(mark);
        for (int pid : left)
            kill(pid, SIGKILL);
        EXPECT_TRUE(left.empty()) << left.size() << " processes outlived the saver";
    }
}

TEST_F(SaverTest, AltF4ClosesItEvenWhenNoInputMay)
{
    install.writeSettings(settings("StopOnKey=0\nStopOnMouseMove=0\nStopOnMouseClick=0\n"));
    Process saver(install.program(), { "/s" });
    ASSERT_TRUE(WaitForWindowOfClass("TDesktopWindow", 5000));
    // Past the first ten frames, so that input would count.
    ASSERT_TRUE(WaitForFramesDrawn(saver, 12));
    PressKey("a");
    e2e::Run("xdotool click 1");
    EXPECT_TRUE(WaitForFramesDrawn(saver, 2)) << "a key or a click ended the saver";
    PressKey("alt+F4");
    EXPECT_EQ(saver.waitForExit(5000), 0);
}

TEST_F(SaverTest, TerminationSignalClosesItInOrderAndGivesTheServerSaverBack)
{
    e2e::Run("xset s 600 60");
    std::string before = Capture("xset q | grep -A2 'Screen Saver:'");
    for (int signal : { SIGTERM, SIGHUP, SIGINT }) {
        SCOPED_TRACE(signal);
        Process saver(install.program(), { "/s" });
        ASSERT_TRUE(WaitForWindowOfClass("TDesktopWindow", 5000));
        // Fully started: its frames run.
        ASSERT_TRUE(WaitForFramesDrawn(saver, 1));
        kill(saver.pid(), signal);
        EXPECT_EQ(saver.waitForExit(5000), 0);
        EXPECT_EQ(Capture("xset q | grep -A2 'Screen Saver:'"), before);
    }
    e2e::Run("xset s default");
}

TEST_F(SaverTest, PreviewOfWindowZeroCoversTheScreenAndOnlyTheCloseCommandEndsIt)
{
    Process preview(install.program(), { "/p", "0" });
    auto window = WaitForWindowOfClass("TDesktopWindow", 5000);
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitForFramesDrawn(preview, 12));
    expectCoversTheScreen(*window);
    PressKey("a");
    e2e::Run("xdotool click 1");
    MovePointer(10, 10);
    MovePointer(700, 500);
    EXPECT_TRUE(WaitForFramesDrawn(preview, 2)) << "input ended the preview";
    PressKey("alt+F4");
    EXPECT_EQ(preview.waitForExit(5000), 0);
}

TEST_F(SaverTest, StaysAboveWindowsThatAppearAfterItWithoutAWindowManager)
{
    install.writeSettings(settings("Speed=400\nRGBorBmp=0\nSize=20\n"));
    Process saver(install.program(), { "/s" });
    ASSERT_TRUE(WaitForVisibleWindowOfClass("TDesktopWindow", 5000)) << saver.standardError();
    ASSERT_TRUE(WaitForFramesDrawn(saver, 1));

    // A normal window and an override-redirect one (as a notification is),
    // both far from the small spots.
    Process normal("/usr/bin/xmessage", { "-name", "normal", "-geometry", "300x200+300+200", "a normal window" });
    Process popup("/usr/bin/xmessage",
        { "-name", "popup", "-xrm", "*overrideRedirect: True", "-geometry", "300x150+600+500", "a pop-up" });
    // An override-redirect shell has no class to search for; both are found
    // among the root's children by their geometry, once viewable.
    for (const char* geometry : { "300x200+300+200", "300x150+600+500" }) {
        SCOPED_TRACE(geometry);
        std::string state
            = Capture(std::string("for i in $(seq 100); do id=$(xwininfo -root -children | awk -v g=' ") + geometry
                + " ' 'index($0, g) {print $1; exit}'); [ -n \"$id\" ] && xwininfo -id $id | grep -q IsViewable && "
                  "echo viewable && break; "
                  "sleep 0.05; done");
        ASSERT_NE(state.find("viewable"), std::string::npos) << "the window was never mapped";
    }
    const auto uncovered = [] {
        Screenshot shot = Screenshot::ofArea(300, 200, 600, 450);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += shot.at(x, y) != Black;
        return count;
    };
    // The saver goes back on top; and stays there, frames later.
    EXPECT_TRUE(WaitUntil([&] { return uncovered() == 0; }, "the saver above the later windows"));
    ASSERT_TRUE(WaitForFramesDrawn(saver, 3));
    EXPECT_EQ(uncovered(), 0) << "a later window shows above the saver";

    PressKey("Return");
    EXPECT_EQ(saver.waitForExit(5000), 0);
}

TEST_F(SaverTest, UnderAWindowManagerItStillCoversEveryWindowWithoutAFrame)
{
    if (Capture("command -v openbox").empty())
        GTEST_SKIP() << "openbox is not installed";
    // openbox runs its start-up command once it has started: from then on it
    // manages every window that maps (its check window on the root comes
    // earlier, before it takes the windows' map requests).
    const std::filesystem::path ready = install.folder() / "window-manager-ready";
    // Ended by SIGTERM however the test ends, so that it gives the focus back.
    struct WindowManager {
        Process process;
        ~WindowManager()
        {
            kill(process.pid(), SIGTERM);
            process.waitForExit(5000);
        }
    } windowManager { Process("/usr/bin/openbox", { "--sm-disable", "--startup", "touch '" + ready.string() + "'" }) };
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready); }, "openbox's start"));
    Process other("/usr/bin/xmessage", { "-geometry", "400x300+300+200", "a window that must stay covered" });
    ASSERT_TRUE(WaitForVisibleWindowOfClass("Xmessage", 5000)) << Capture("xwininfo -root -tree");

    install.writeSettings(settings("Speed=400\nRGBorBmp=0\nSize=20\n"));
    Process saver(install.program(), { "/s" });
    auto window = WaitForVisibleWindowOfClass("TDesktopWindow", 5000);
    ASSERT_TRUE(window);

    // Small spots far from the other window: all of it must be black, and
    // stay black frames later.
    const auto uncovered = [] {
        Screenshot shot = Screenshot::ofArea(300, 200, 400, 300);
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                count += shot.at(x, y) != Black;
        return count;
    };
    EXPECT_TRUE(WaitUntil([&] { return uncovered() == 0; }, "the saver above the other window"));
    ASSERT_TRUE(WaitForFramesDrawn(saver, 3));
    EXPECT_EQ(uncovered(), 0);
    expectCoversTheScreen(*window);

    PressKey("Return");
    EXPECT_EQ(saver.waitForExit(5000), 0);
}
