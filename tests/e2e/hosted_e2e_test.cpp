// The hosted role inside a plain host window, as a screen-saver daemon runs
// it: XSCREENSAVER_WINDOW or --window-id names the window to draw into.

#include "e2e_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <tuple>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr Rgb Black { 0, 0, 0 };

std::string probe(const std::string& arguments)
{
    return Capture(std::string("python3 " LUMERO_SOURCE_DIR "/tests/e2e/x_probe.py ") + arguments + " 2>&1");
}

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

// The window's place on the screen and its size.
Box boxOf(uint32_t window)
{
    std::string info
        = Capture("xwininfo -id " + std::to_string(window) + " | awk '/Absolute upper-left|Width|Height/ {print $NF}'");
    std::istringstream in(info);
    Box box;
    in >> box.x >> box.y >> box.width >> box.height;
    return box;
}

// Our mapped child window in the host, as "WIDTHxHEIGHT+X+Y", or empty.
std::string childGeometry(uint32_t host)
{
    std::string geometry = Capture("for w in $(xwininfo -children -id " + std::to_string(host)
        + " | awk '/\"lumero32\"\\)/ {print $1}'); do xwininfo -id $w | awk '"
          "/Relative upper-left X/ {x=$NF} /Relative upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF} "
          "/IsViewable/ {v=1} END {if (v) print w \"x\" h \"+\" x \"+\" y}'; done | head -n1");
    while (!geometry.empty() && geometry.back() == '\n')
        geometry.pop_back();
    return geometry;
}

testing::AssertionResult waitForChildGeometry(uint32_t host, const std::string& geometry)
{
    return WaitUntil([&] { return childGeometry(host) == geometry; }, "our window of " + geometry + " in the host");
}

// How many pixels inside the box are not black, and how many of those have
// exactly the colour `colour`.
std::pair<int, int> litPixels(const Box& box, Rgb colour)
{
    Screenshot shot = Screenshot::ofArea(box.x, box.y, box.width, box.height);
    int lit = 0, matching = 0;
    for (int y = 0; y < box.height; ++y) {
        for (int x = 0; x < box.width; ++x) {
            Rgb p = shot.at(x, y);
            lit += p != Black;
            matching += p == colour;
        }
    }
    return { lit, matching };
}

class HostedTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
        ASSERT_TRUE(test_support::ResetInputFocus(""));
        e2e::Run("xsetroot -solid '#336699'");
        e2e::Run("xprop -root -remove _XROOTPMAP_ID");
        MovePointer(5, 5);
        // A title of its own, so that a host of an earlier test that is still
        // going away is never taken for this one.
        static int hosts = 0;
        std::string title = "host" + std::to_string(getpid()) + "-" + std::to_string(++hosts);
        host = std::make_unique<Process>(
            "/usr/bin/xmessage", std::vector<std::string> { "-geometry", "320x200+600+300", "-title", title, "host" });
        auto window = WaitForWindowNamed(title, 5000);
        ASSERT_TRUE(window);
        hostWindow = *window;
    }

    std::string hostEnvironment() const { return "XSCREENSAVER_WINDOW=" + std::to_string(hostWindow); }

    Installation install;
    std::unique_ptr<Process> host;
    uint32_t hostWindow = 0;
};

} // namespace

TEST_F(HostedTest, FillsItsHostFollowsItsSizeTakesNoInputAndEndsWithIt)
{
    // Size 180 makes spots of 47 pixels in this host, a miniature of the screen.
    install.writeSettings("[Lumero32]\nRGBorBmp=0\nControl=1\nSize=180\n");
    Process saver(install.program(), {}, { hostEnvironment() });
    ASSERT_TRUE(waitForChildGeometry(hostWindow, "320x200+0+0")) << saver.standardError();
    const Box box = boxOf(hostWindow);
    EXPECT_TRUE(WaitUntil([&] { return litPixels(box, Black).first > 2000; }, "spots inside the host"));

    // No window of its own at the top level, no grab, the cursor untouched:
    // keys, clicks and movement all reach the host and end nothing.
    EXPECT_EQ(Capture("xdotool search --onlyvisible --class TDesktopWindow"), "");
    EXPECT_EQ(probe("grabbed"), "none\n");
    PressKey("a");
    MovePointer(700, 350);
    MovePointer(750, 400);
    e2e::Run("xdotool click 1");
    EXPECT_TRUE(WaitForFramesDrawn(saver, 2, box.x, box.y, box.width, box.height)) << "input ended the saver";

    e2e::Run("xdotool windowsize " + std::to_string(hostWindow) + " 480 260");
    EXPECT_TRUE(waitForChildGeometry(hostWindow, "480x260+0+0")) << childGeometry(hostWindow);
    Box grown = boxOf(hostWindow);
    grown.x += 320;
    grown.width -= 320;
    EXPECT_TRUE(WaitUntil([&] { return litPixels(grown, Black).first > 0; }, "spots in the grown part"))
        << "the spots stay in the old size";

    kill(host->pid(), SIGTERM);
    EXPECT_EQ(saver.waitForExit(3000), 0);
}

TEST_F(HostedTest, TerminationSignalsEndItWithZero)
{
    const std::vector<std::string> forms[] = { {}, { "--root" }, { "-root" } };
    int signals[] = { SIGTERM, SIGINT, SIGHUP };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(signals[i]);
        Process saver(install.program(), forms[i], { hostEnvironment() });
        ASSERT_TRUE(waitForChildGeometry(hostWindow, "320x200+0+0")) << saver.standardError();
        kill(saver.pid(), signals[i]);
        EXPECT_EQ(saver.waitForExit(3000), 0);
        EXPECT_EQ(childGeometry(hostWindow), "");
    }
    for (const char* option : { "--window-id", "-window-id" }) {
        SCOPED_TRACE(option);
        Process saver(install.program(), { option, std::to_string(hostWindow) });
        ASSERT_TRUE(waitForChildGeometry(hostWindow, "320x200+0+0")) << saver.standardError();
        kill(saver.pid(), SIGTERM);
        EXPECT_EQ(saver.waitForExit(3000), 0);
    }
}

TEST_F(HostedTest, ScreenModeShowsThePartOfTheDaemonsScreenshotUnderTheWindow)
{
    // The host lies in the right half of the screen: only the right half's
    // colour may show in the spots.
    Process screenshot("/usr/bin/python3",
        { LUMERO_SOURCE_DIR "/tests/e2e/x_probe.py", "screenshot-pixmap", std::to_string(hostWindow), "c03020",
            "20a040" });
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Capture("xprop -id " + std::to_string(hostWindow) + " _SCREENSAVER_SCREENSHOT").find("pixmap id")
                != std::string::npos;
        },
        "the daemon's screenshot on the host"));
    install.writeSettings("[Lumero32]\nRGBorBmp=2\nSize=180\n");
    Process saver(install.program(), { "--root" }, { hostEnvironment() });
    ASSERT_TRUE(waitForChildGeometry(hostWindow, "320x200+0+0")) << saver.standardError();
    int lit = 0, right = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::tie(lit, right) = litPixels(boxOf(hostWindow), Rgb { 0x20, 0xa0, 0x40 });
            return lit > 2000;
        },
        "spots inside the host"));
    EXPECT_EQ(right, lit) << "a spot shows something other than the screenshot's part under the window";
    kill(saver.pid(), SIGTERM);
    EXPECT_EQ(saver.waitForExit(3000), 0);
}

TEST_F(HostedTest, ScreenModeWithoutAScreenshotShowsTheWallpaperAndAPaneAMiniature)
{
    // A wallpaper as a file manager sets it: its left half in one colour, its
    // right half in another.
    const Rgb left { 0xc0, 0x30, 0x20 }, right { 0x20, 0xa0, 0x40 };
    Process wallpaper(
        "/usr/bin/python3", { LUMERO_SOURCE_DIR "/tests/e2e/x_probe.py", "wallpaper-pixmap", "c03020", "20a040" });
    ASSERT_TRUE(WaitUntil([] { return Capture("xprop -root _XROOTPMAP_ID").find("pixmap id") != std::string::npos; },
        "the wallpaper on the root"));
    install.writeSettings("[Lumero32]\nRGBorBmp=2\n");

    struct Case {
        const char* name;
        const char* geometry;
        int spotSize; // of the settings' 100 on this 1024 x 768 screen
        bool miniature; // the whole screen's wallpaper stretched into the window
    };
    const Case cases[] = {
        // The host sits in the right half: the part under it would be all
        // `right`, so a spot in its left half proves the stretch.
        { "a pane of 320 x 200", "320x200+600+300", 26, true },
        { "a window over the whole screen", "1024x768+0+0", 100, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string size = std::string(c.geometry).substr(0, std::string(c.geometry).find('+'));
        int x = 0, y = 0, width = 0, height = 0;
        std::sscanf(c.geometry, "%dx%d+%d+%d", &width, &height, &x, &y);
        e2e::Run("xdotool windowmove " + std::to_string(hostWindow) + " " + std::to_string(x) + " " + std::to_string(y)
            + " windowsize " + std::to_string(hostWindow) + " " + std::to_string(width) + " " + std::to_string(height));
        Process saver(install.program(), {}, { hostEnvironment() });
        ASSERT_TRUE(waitForChildGeometry(hostWindow, size + "+0+0")) << saver.standardError();

        Box box = boxOf(hostWindow);
        int middle = c.miniature ? box.x + box.width / 2 : 512;
        // Two round spots of that size, apart or overlapping.
        double round = 3.1416 / 4 * c.spotSize * c.spotSize;
        int lit = 0, wrong = 0;
        EXPECT_TRUE(WaitUntil(
            [&] {
                Screenshot shot = Screenshot::ofArea(box.x, box.y, box.width, box.height);
                lit = wrong = 0;
                for (int y = 0; y < box.height; ++y) {
                    for (int x = 0; x < box.width; ++x) {
                        Rgb p = shot.at(x, y);
                        if (p == Black)
                            continue;
                        ++lit;
                        // The stretch may blend the two colours where they meet.
                        const int px = box.x + x;
                        if ((px < middle - 2 && p != left) || (px > middle + 2 && p != right))
                            ++wrong;
                    }
                }
                return lit > int(round * 0.9);
            },
            "spots of size " + std::to_string(c.spotSize)))
            << "the spots are smaller than " << c.spotSize;
        EXPECT_LT(lit, int(round * 2 * 1.1)) << "the spots are larger than " << c.spotSize;
        EXPECT_EQ(wrong, 0) << "a spot shows something other than the wallpaper";
        kill(saver.pid(), SIGTERM);
        EXPECT_EQ(saver.waitForExit(3000), 0);
    }
    kill(wallpaper.pid(), SIGTERM);
    wallpaper.waitForExit(3000);
}

// Two monitors side by side on the one X screen, as RandR describes them,
// for as long as this lives.
class TwoMonitors {
public:
    TwoMonitors()
    {
        e2e::Run("xrandr --setmonitor lumero-left 512/135x768/203+0+0 screen");
        e2e::Run("xrandr --setmonitor lumero-right 512/135x768/203+512+0 none");
    }
    ~TwoMonitors()
    {
        e2e::Run("xrandr --delmonitor lumero-right");
        e2e::Run("xrandr --delmonitor lumero-left");
    }
};

TEST_F(HostedTest, TheShareIsTakenOfTheMonitorThatHoldsTheWindow)
{
    TwoMonitors monitors;
    install.writeSettings("[Lumero32]\nRGBorBmp=0\nWaveYesorNo=1\n");
    struct Case {
        const char* name;
        int x, y, width, height;
        int spotSize; // of the settings' 100
    };
    const Case cases[] = {
        // As xscreensaver covers each monitor with a window of its own.
        { "a window over the right monitor", 512, 0, 512, 768, 100 },
        { "a pane of half its monitor", 600, 300, 256, 384, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Run("xdotool windowmove " + std::to_string(hostWindow) + " " + std::to_string(c.x) + " "
            + std::to_string(c.y) + " windowsize " + std::to_string(hostWindow) + " " + std::to_string(c.width) + " "
            + std::to_string(c.height));
        Process saver(install.program(), {}, { hostEnvironment() });
        std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        ASSERT_TRUE(waitForChildGeometry(hostWindow, size + "+0+0")) << saver.standardError();
        double round = 3.1416 / 4 * c.spotSize * c.spotSize;
        int lit = 0;
        EXPECT_TRUE(WaitUntil([&] { return (lit = litPixels(boxOf(hostWindow), Black).first) > int(round * 0.9); },
            "spots of size " + std::to_string(c.spotSize)))
            << "the spots are smaller than " << c.spotSize;
        EXPECT_LT(lit, int(round * 2 * 1.1)) << "the spots are larger than " << c.spotSize;
        kill(saver.pid(), SIGTERM);
        EXPECT_EQ(saver.waitForExit(3000), 0);
    }
}

TEST_F(HostedTest, BadWindowIdsReportAnErrorAndExitWithOne)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string environment;
        const char* message;
    };
    const Case cases[] = {
        { "daemon value not a number", {}, "XSCREENSAVER_WINDOW=abc", "'abc' は整数ではありません" },
        { "--window-id without an id", { "--window-id" }, "", "'' は整数ではありません" },
        { "a number that names no window", { "-window-id", "0x7FFFFFF0" }, "", "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました" },
        { "window 0", { "--root" }, "XSCREENSAVER_WINDOW=0", "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> environment;
        if (!c.environment.empty())
            environment.push_back(c.environment);
        Process saver(install.program(), c.args, environment);
        ASSERT_TRUE(WaitForFocusedWindowNamed("ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", 5000)) << saver.standardError();
        PressKey("Return");
        EXPECT_EQ(saver.waitForExit(5000), 1);
        EXPECT_NE(saver.standardError().find(c.message), std::string::npos) << saver.standardError();
    }

    // A daemon ends a saver by signal, also one that shows its error report.
    Process saver(install.program(), {}, { "XSCREENSAVER_WINDOW=abc" });
    ASSERT_TRUE(WaitForWindowNamed("ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", 5000)) << saver.standardError();
    kill(saver.pid(), SIGTERM);
    EXPECT_TRUE(saver.waitForExit(2000).has_value()) << "the error report outlives SIGTERM";
}

TEST_F(HostedTest, TheRoleArgumentsKeepTheirMeaningUnderADaemon)
{
    Process password(install.program(), { "/a" }, { hostEnvironment() });
    ASSERT_TRUE(WaitForWindowNamed("lumero32", 5000)) << password.standardError();
    EXPECT_EQ(childGeometry(hostWindow), "");
    PressKey("Return");
    EXPECT_EQ(password.waitForExit(5000), 0);
}
