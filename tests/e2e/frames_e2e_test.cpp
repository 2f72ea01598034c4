// The frames on a real X server against the headless renderer: whether the
// server draws them from the picture it holds or they are drawn here and sent
// as pixels, the screen after frame n is what lumero32-render draws for frame n.

#include "e2e_support.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

using namespace e2e;

namespace {

const std::string Render = std::string(LUMERO_BUILD_DIR) + "/lumero32-render";
constexpr int SheetFrames = 6;

// Whether the screenshot fits tile `tile` of a one-column sheet of frames
// (lumero32-render --sheet 1xN: a 4-pixel gutter around each tile).
bool fitsSheet(const Screenshot& shot, const Screenshot& sheet, int tile)
{
    const int top = 4 + tile * (shot.height() + 4);
    return sheet.width() == shot.width() + 8 && sheet.height() >= top + shot.height();
}

// Whether the screenshot is exactly that tile: row by row, so that a poll
// costs little more than the screenshot, even under a sanitizer on a loaded
// machine, and sees a frame while it is still on the screen.
bool matches(const Screenshot& shot, const Screenshot& sheet, int tile)
{
    if (!fitsSheet(shot, sheet, tile))
        return false;
    const int top = 4 + tile * (shot.height() + 4);
    const size_t rowBytes = size_t(shot.width()) * 3;
    for (int y = 0; y < shot.height(); ++y)
        if (std::memcmp(shot.row(y), sheet.row(top + y) + 4 * 3, rowBytes) != 0)
            return false;
    return true;
}

// Pixels of the screenshot that differ from that tile, for the message of a
// screenshot that matched none; -1 when the sizes do not fit.
long differences(const Screenshot& shot, const Screenshot& sheet, int tile)
{
    if (!fitsSheet(shot, sheet, tile))
        return -1;
    const int top = 4 + tile * (shot.height() + 4);
    long count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += shot.at(x, y) != sheet.at(4 + x, top + y);
    return count;
}

// Frames 1 to SheetFrames as lumero32-render draws them.
Screenshot renderSheet(
    const std::filesystem::path& folder, const std::string& name, int width, int height, const std::string& options)
{
    std::string out = (folder / (name + ".png")).string();
    e2e::Run(Render + " --width " + std::to_string(width) + " --height " + std::to_string(height) + " --frames "
        + std::to_string(SheetFrames) + " --sheet 1x" + std::to_string(SheetFrames) + " " + options + " --out " + out
        + " >/dev/null");
    return Screenshot::ofFile(out);
}

// The sheets that the screen may match: one for BMP and SCREEN mode; for RGB
// one for each of the five patterns, as the saver takes its pattern from the
// clock.
std::vector<Screenshot> renderSheets(const Installation& install, const std::string& name, int width, int height,
    const std::string& mode, const std::string& options = {})
{
    std::vector<Screenshot> sheets;
    if (mode != "rgb") {
        sheets.push_back(renderSheet(install.folder(), name, width, height, "--mode " + mode + " " + options));
        return sheets;
    }
    for (int pattern = 0; pattern < 5; ++pattern)
        sheets.push_back(renderSheet(install.folder(), name + std::to_string(pattern), width, height,
            "--mode rgb --pattern " + std::to_string(pattern)));
    return sheets;
}

// Polls the screen until it shows exactly a frame of one of the sheets from
// `fromFrame` on: the bands of frame 3 and later have covered the circles of
// every earlier frame, so a frame that leaves something behind never matches.
// Its frame number, or 0 with the fewest differing pixels of the last
// screenshot in `closest`.
int waitForMatchingFrame(const std::vector<Screenshot>& sheets, int fromFrame, long& closest,
    std::chrono::milliseconds deadline = std::chrono::seconds(30))
{
    int matched = 0;
    std::optional<Screenshot> last;
    WaitUntil(
        [&] {
            last = Screenshot::ofRoot();
            for (const Screenshot& sheet : sheets)
                for (int frame = fromFrame; frame <= SheetFrames && matched == 0; ++frame)
                    if (matches(*last, sheet, frame - 1))
                        matched = frame;
            return matched > 0;
        },
        "a frame of the renderer on the screen", deadline);
    if (matched == 0 && last)
        for (const Screenshot& sheet : sheets)
            for (int frame = fromFrame; frame <= SheetFrames; ++frame) {
                const long diff = differences(*last, sheet, frame - 1);
                if (diff >= 0 && (closest < 0 || diff < closest))
                    closest = diff;
            }
    return matched;
}

uint64_t bytesWritten(int pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return 0;
}

struct FramesCase {
    const char* name;
    const char* mode; // rgb, bmp or screen
    const char* clientFrames; // LUMERO_CLIENT_FRAMES, or nullptr
};

void PrintTo(const FramesCase& c, std::ostream* out) { *out << c.name; }

class ServerFramesTest : public testing::TestWithParam<FramesCase> {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
        e2e::Run("xsetroot -solid '#336699'");
        MovePointer(1000, 700);
    }

    Installation install;
};

std::string caseName(const testing::TestParamInfo<FramesCase>& info) { return info.param.name; }

} // namespace

TEST_P(ServerFramesTest, TheScreenAfterAFrameIsWhatTheRendererDraws)
{
    const FramesCase& c = GetParam();
    const std::string mode = c.mode;
    std::string ini = "[Lumero32]\nSpeed=1000\nRGBorBmp="
        + std::string(mode == "rgb" ? "0"
                : mode == "bmp"     ? "1"
                                    : "2")
        + "\n";
    std::string renderOptions;
    if (mode == "bmp") {
        std::string bmp = (install.folder() / "picture.bmp").string();
        e2e::Run("convert -size 97x61 gradient:red-blue -swirl 120 BMP3:" + bmp);
        ini += "BackBmpFile=" + bmp + "\n";
        renderOptions = "--bmp " + bmp;
    } else if (mode == "screen") {
        std::string desktop = (install.folder() / "desktop.png").string();
        e2e::Run("convert -size 1024x768 'xc:#336699' " + desktop);
        renderOptions = "--snapshot " + desktop;
    }
    install.writeSettings(ini);
    const std::vector<Screenshot> sheets = renderSheets(install, mode, 1024, 768, mode, renderOptions);
    std::vector<std::string> environment;
    if (c.clientFrames)
        environment.push_back(std::string("LUMERO_CLIENT_FRAMES=") + c.clientFrames);
    Process saver(install.program(), { "/s" }, environment);
    ASSERT_TRUE(WaitForVisibleWindowOfClass("TDesktopWindow", 5000)) << saver.standardError();
    long closest = -1;
    const int frame = waitForMatchingFrame(sheets, 3, closest);
    EXPECT_GT(frame, 0) << "no frame of the renderer matches the screen; the closest differs in " << closest
                        << " pixels";
    PressKey("space");
    EXPECT_EQ(saver.waitForExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ServerFramesTest,
    testing::Values(FramesCase { "RgbOnTheServer", "rgb", nullptr }, FramesCase { "BmpOnTheServer", "bmp", nullptr },
        FramesCase { "ScreenOnTheServer", "screen", nullptr }, FramesCase { "RgbDrawnHereSharedMemory", "rgb", "1" },
        FramesCase { "BmpDrawnHereSharedMemory", "bmp", "1" },
        FramesCase { "ScreenDrawnHerePlainImages", "screen", "noshm" }),
    caseName);

// The frame that the screen shows, told by spot 1's top row: from (28, 0)
// it moves down two rows a frame, and until frame 140 no other spot lies
// above it. 0 before the first frame.
int frameOfTopSpot(const Screenshot& shot)
{
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.at(x, y) != Rgb { 0, 0, 0 })
                return y / 2;
    return 0;
}

// Once the server holds the picture, a frame is a few small requests; drawn
// here, every frame sends the pixels of both spots' squares (2 x 104 x 104 x 4
// bytes at the default size). The bytes are counted over fifty frames, as
// many as the machine manages in whatever time that takes.
TEST(ServerFramesTraffic, NoPicturePixelsCrossTheConnectionAfterTheUpload)
{
    struct Case {
        const char* name;
        const char* clientFrames;
        bool pixelsSent;
    };
    const Case cases[] = { { "server frames", nullptr, false }, { "plain client frames", "noshm", true } };
    constexpr uint64_t SquaresBytes = 2 * 104 * 104 * 4;
    constexpr int Frames = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation install;
        install.writeSettings("[Lumero32]\nSpeed=20\nRGBorBmp=0\nStopOnMouseMove=0\n");
        const std::string stats = (install.folder() / "frames").string();
        std::vector<std::string> environment { "LUMERO_FRAME_STATS=" + stats };
        if (c.clientFrames)
            environment.push_back(std::string("LUMERO_CLIENT_FRAMES=") + c.clientFrames);
        Process saver(install.program(), { "/s" }, environment);
        // The upload is over once the first frame is on the server.
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(stats + ".first"); }, "the first frame"))
            << saver.standardError();
        int firstFrame = 0;
        ASSERT_TRUE(WaitUntil(
            [&] { return (firstFrame = frameOfTopSpot(Screenshot::ofRoot())) > 0; }, "a frame on the screen"));
        const uint64_t before = bytesWritten(saver.pid());
        int lastFrame = 0;
        ASSERT_TRUE(WaitUntil([&] { return (lastFrame = frameOfTopSpot(Screenshot::ofRoot())) >= firstFrame + Frames; },
            "frame " + std::to_string(firstFrame + Frames) + " on the screen"));
        const uint64_t perFrame = (bytesWritten(saver.pid()) - before) / uint64_t(lastFrame - firstFrame);
        kill(saver.pid(), SIGTERM);
        EXPECT_EQ(saver.waitForExit(5000), 0);
        if (c.pixelsSent)
            EXPECT_GT(perFrame, SquaresBytes / 2) << "the measure sees no pixels where they are sent";
        else
            EXPECT_LT(perFrame, SquaresBytes / 10) << "frames send pixels";
    }
}

// DISPLAY names another server while this lives.
struct DisplaySwitch : test_support::ScopedEnvironment {
    explicit DisplaySwitch(const std::string& display)
        : ScopedEnvironment("DISPLAY", display)
    {
    }
};

// Starts an RGB saver at Speed `frameMs` on `server` and waits until its
// screen shows a frame of the renderer from frame 3 on (0 if none came, with
// the fewest differing pixels in `closest`); the saver is ended afterwards.
// A look at a large screen costs its reading in strips, which under a
// sanitizer can take longer than a frame at Speed 1000: slower frames keep
// frames 3 to 6 on the screen long enough for a look to find one.
int frameOfSaverOn(const Installation& install, const test_support::Xvfb& server, int width, int height, long& closest,
    int frameMs = 1000)
{
    const std::vector<Screenshot> sheets = renderSheets(install, "rgb", width, height, "rgb");
    install.writeSettings("[Lumero32]\nSpeed=" + std::to_string(frameMs) + "\nRGBorBmp=0\nStopOnMouseMove=0\n");
    DisplaySwitch onServer(server.display());
    Process saver(install.program(), { "/s" });
    EXPECT_TRUE(WaitForVisibleWindowOfClass("TDesktopWindow", 5000)) << saver.standardError();
    const auto lastSheetFrameGone = std::chrono::milliseconds((SheetFrames + 2) * frameMs);
    const int frame = waitForMatchingFrame(
        sheets, 3, closest, std::max<std::chrono::milliseconds>(lastSheetFrameGone, std::chrono::seconds(30)));
    kill(saver.pid(), SIGTERM);
    EXPECT_EQ(saver.waitForExit(5000), 0);
    return frame;
}

// An X server that may not grow by a screen's worth of memory refuses the
// picture's pixmap; the frames are then drawn here and still show.
TEST(ServerFramesFallback, AServerThatCannotHoldThePictureStillShowsTheFrames)
{
    Installation install;
    constexpr int Width = 2048, Height = 1536;
    const std::string size = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
    constexpr long PictureKb = long(Width) * Height * 4 / 1024;
    long startKb = 0;
    {
        test_support::Xvfb probe(size);
        ASSERT_TRUE(probe.started()) << probe.error();
        // Its size once it serves a client: the first connection and a
        // request for pixels make the server take what any client costs it.
        std::string error;
        ASSERT_TRUE(test_support::ReadRootPixels(probe.display(), error, 0, 0, 16, 16)) << error;
        startKb = probe.sizeKb();
    }
    ASSERT_GT(startKb, 0);
    // Room for a client's windows and requests, not for the picture.
    test_support::Xvfb server(size, startKb + PictureKb / 2);
    ASSERT_TRUE(server.started()) << "with a memory limit: " << server.error();

    long closest = -1;
    const int frame = frameOfSaverOn(install, server, Width, Height, closest, 4000);
    ASSERT_TRUE(server.running()) << "the server with the memory limit died";
    EXPECT_LT(server.sizeKb() - startKb, PictureKb) << "the server holds the picture after all";
    EXPECT_GT(frame, 0) << "no frame of the renderer matches the screen; the closest differs in " << closest
                        << " pixels";
}

// On a small screen the two spots share rows from the start, and their black
// region is worked out across both: the server's drawing still matches.
TEST(ServerFramesOverlap, SpotsThatShareRowsOnASmallScreen)
{
    Installation install;
    constexpr int Width = 240, Height = 180;
    test_support::Xvfb server(std::to_string(Width) + "x" + std::to_string(Height) + "x24");
    ASSERT_TRUE(server.started()) << server.error();
    long closest = -1;
    const int frame = frameOfSaverOn(install, server, Width, Height, closest);
    EXPECT_GT(frame, 0) << "no frame of the renderer matches the screen; the closest differs in " << closest
                        << " pixels";
}
