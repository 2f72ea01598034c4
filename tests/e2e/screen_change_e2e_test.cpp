// The full-screen saver while the screen changes its size under it (a monitor
// plugged in or taken away, a new resolution), on an X server of its own
// with RandR: 1920x1080 at most, and a mode of 800x600 added. Spots start
// where the generator puts them for each size, so where they must be is
// known: the first four draws place them for the start size, the next four
// for the new one.

#include "e2e_support.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace e2e;

namespace {

constexpr Rgb RootColour { 0x33, 0x66, 0x99 };
constexpr Rgb Black { 0, 0, 0 };
constexpr int SpotSize = 100;

// Whether `condition` holds within the time, looked at again and again.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return WaitUntil(condition, "the screen's change", std::chrono::milliseconds(timeoutMs));
}

// Xvfb with RandR, named by DISPLAY while this lives.
class RandrServer {
public:
    RandrServer()
    {
        if (!m_xvfb.started())
            return;
        m_display.emplace("DISPLAY", m_xvfb.display());
        Run("xrandr --newmode 800x600 0 800 0 0 0 600 0 0 0 && xrandr --addmode screen 800x600");
        Run("xsetroot -solid '#336699'");
    }
    bool started() const { return m_xvfb.started(); }
    const std::string& error() const { return m_xvfb.error(); }

private:
    test_support::Xvfb m_xvfb { "1920x1080x24", 0, { "+extension", "RANDR" } };
    std::optional<test_support::ScopedEnvironment> m_display;
};

// A spot's square as the generator placed it, and its step per frame.
struct Spot {
    int x, y, stepX, stepY;
};

bool insideCircle(int x, int y, int left, int top)
{
    const int64_t dx = 2 * int64_t(x) + 1 - 2 * int64_t(left) - SpotSize;
    const int64_t dy = 2 * int64_t(y) + 1 - 2 * int64_t(top) - SpotSize;
    return dx * dx + dy * dy <= int64_t(SpotSize) * SpotSize;
}

// Whether the screen, all of it, shows the desktop's colour exactly inside
// the `shown` spots after `frames` frames, and black everywhere else (the
// other spots lie over black).
bool showsAfter(const Screenshot& shot, const std::vector<Spot>& shown, int frames)
{
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            bool inside = false;
            for (const Spot& s : shown)
                inside = inside || insideCircle(x, y, s.x + frames * s.stepX, s.y + frames * s.stepY);
            if (shot.at(x, y) != (inside ? RootColour : Black))
                return false;
        }
    }
    return true;
}

// How many frames the screen of this size shows the spots moved by, from
// `fewest` on; none when it shows something else.
std::optional<int> framesShown(int width, int height, const std::vector<Spot>& shown, int fewest)
{
    const Screenshot shot = Screenshot::ofRoot();
    if (shot.width() != width || shot.height() != height)
        return std::nullopt;
    for (int frames = fewest; frames <= 60; ++frames)
        if (showsAfter(shot, shown, frames))
            return frames;
    return std::nullopt;
}

// Waits until the screen of this size shows the spots `fewest` frames or more
// after they were placed.
bool waitForFrames(int width, int height, const std::vector<Spot>& shown, int fewest, int timeoutMs)
{
    return waitFor([&] { return framesShown(width, height, shown, fewest).has_value(); }, timeoutMs);
}

std::string geometryOf(uint32_t window) { return Capture("xwininfo -id " + std::to_string(window)); }

bool hasSize(uint32_t window, int width, int height)
{
    const std::string geometry = geometryOf(window);
    return geometry.find("Width: " + std::to_string(width) + "\n") != std::string::npos
        && geometry.find("Height: " + std::to_string(height) + "\n") != std::string::npos;
}

class ScreenChangeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started()) << "Xvfb with RandR: " << server.error();
        // Frames of 200 ms: time enough to see every one of them.
        install.writeSettings("[Lumero32]\nSpeed=200\n");
    }

    Installation install;
    RandrServer server;
};

} // namespace

// The screen grows from 800x600 to 1920x1080: the window covers all of it,
// and the spots are placed for the new size over the desktop taken at the
// start, which stays where it was (black where the screen grew).
TEST_F(ScreenChangeTest, AGrownScreenIsCoveredAndTheSpotsMoveOverAllOfIt)
{
    e2e::Run("xrandr -s 800x600");
    MovePointer(400, 300);
    Process saver(install.program(), { "/s" });
    const std::optional<uint32_t> window = WaitForVisibleWindowOfClass("TDesktopWindow", 10000);
    ASSERT_TRUE(window) << saver.standardError();
    ASSERT_TRUE(waitForFrames(800, 600, { { 21, 0, 2, 2 }, { 141, 430, -2, -2 } }, 1, 10000))
        << "the saver's first frames are not on the screen of 800x600";

    e2e::Run("xrandr --output screen --mode 1920x1080");
    EXPECT_TRUE(waitFor([&] { return hasSize(*window, 1920, 1080); }, 10000))
        << "the window did not take the grown screen's size: " << geometryOf(*window);
    // Spot 1 now starts at (1222, 267), over black; spot 2 at (294, 312) shows
    // the desktop.
    EXPECT_TRUE(waitForFrames(1920, 1080, { { 294, 312, -2, -2 } }, 1, 10000))
        << "the grown screen does not show black with spot 2 placed for it";

    EXPECT_TRUE(saver.running());
    PressKey("space");
    EXPECT_EQ(saver.waitForExit(10000), 0);
}

// The screen shrinks to 800x600 with the pointer outside it: the server moves
// the pointer inside, and that is no movement of the user's. The saver goes
// on for the smaller screen, and a real movement still ends it.
TEST_F(ScreenChangeTest, AShrinkThatMovesThePointerDoesNotEndIt)
{
    MovePointer(1500, 900);
    Process saver(install.program(), { "/s" });
    const std::optional<uint32_t> window = WaitForVisibleWindowOfClass("TDesktopWindow", 10000);
    ASSERT_TRUE(window) << saver.standardError();
    // Past ten frames, so that a movement would end it.
    ASSERT_TRUE(waitForFrames(1920, 1080, { { 57, 0, 2, 2 }, { 368, 843, -2, -2 } }, 11, 20000))
        << "the saver did not draw eleven frames on the screen of 1920x1080";

    e2e::Run("xrandr -s 800x600");
    EXPECT_TRUE(waitFor([&] { return hasSize(*window, 800, 600); }, 10000))
        << "the window did not take the shrunk screen's size: " << geometryOf(*window);
    EXPECT_EQ(Capture("xdotool getmouselocation --shell | head -2"), "X=799\nY=599\n")
        << "the server did not move the pointer";
    // Several frames after the spots were placed afresh: a saver that had
    // taken the pointer's move for the user's would have stopped drawing.
    EXPECT_TRUE(waitForFrames(800, 600, { { 470, 136, 2, 2 }, { 113, 159, -2, -2 } }, 5, 15000))
        << "the saver did not go on drawing on the shrunk screen" << (saver.running() ? "" : " (it has ended)");
    EXPECT_TRUE(saver.running()) << "the server's move of the pointer ended the saver";

    MovePointer(100, 100);
    EXPECT_EQ(saver.waitForExit(10000), 0) << "a real movement did not end it";
}
