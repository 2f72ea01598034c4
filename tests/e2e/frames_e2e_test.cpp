// The frames on a real X server against the headless renderer: whether the
// server draws them from the picture it holds or they are drawn here and sent
// as pixels, the screen after frame n is what lumero32-render draws for frame n.

#include "e2e_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

using namespace e2e;

namespace {

const std::string Render = std::string(LUMERO_BUILD_DIR) + "/lumero32-render";
constexpr int SheetFrames = 6;

// Pixels of the screenshot that differ from tile `tile` of a one-column sheet
// of frames (lumero32-render --sheet 1xN: a 4-pixel gutter around each tile).
long differences(const Screenshot& shot, const Screenshot& sheet, int tile)
{
    const int top = 4 + tile * (shot.height() + 4);
    if (sheet.width() != shot.width() + 8 || sheet.height() < top + shot.height())
        return -1;
    long count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            count += shot.at(x, y) != sheet.at(4 + x, top + y);
    return count;
}

// The frame of the sheet that the screen shows exactly, or 0; `closest` gets
// the fewest differing pixels of any frame.
int matchingFrame(const Screenshot& shot, const std::string& sheetFile, long& closest)
{
    Screenshot sheet = Screenshot::ofFile(sheetFile);
    for (int frame = 1; frame <= SheetFrames; ++frame) {
        long diff = differences(shot, sheet, frame - 1);
        if (diff >= 0 && (closest < 0 || diff < closest))
            closest = diff;
        if (diff == 0)
            return frame;
    }
    return 0;
}

// Frames 1 to SheetFrames as lumero32-render draws them.
std::string renderSheet(
    const std::filesystem::path& folder, const std::string& name, int width, int height, const std::string& options)
{
    std::string out = (folder / (name + ".png")).string();
    e2e::Run(Render + " --width " + std::to_string(width) + " --height " + std::to_string(height) + " --frames "
        + std::to_string(SheetFrames) + " --sheet 1x" + std::to_string(SheetFrames) + " " + options + " --out " + out
        + " >/dev/null");
    return out;
}

// The frame of the renderer's sheets, in any of the five RGB patterns (the
// saver takes its pattern from the clock), that the screen shows, or 0.
int matchingRgbFrame(
    const Screenshot& shot, const Installation& install, const std::string& name, int width, int height, long& closest)
{
    int frame = 0;
    for (int pattern = 0; pattern < 5 && frame == 0; ++pattern)
        frame = matchingFrame(shot,
            renderSheet(install.folder(), name + std::to_string(pattern), width, height,
                "--mode rgb --pattern " + std::to_string(pattern)),
            closest);
    return frame;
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
    std::string renderOptions = "--mode " + mode;
    if (mode == "bmp") {
        std::string bmp = (install.folder() / "picture.bmp").string();
        e2e::Run("convert -size 97x61 gradient:red-blue -swirl 120 BMP3:" + bmp);
        ini += "BackBmpFile=" + bmp + "\n";
        renderOptions += " --bmp " + bmp;
    } else if (mode == "screen") {
        std::string desktop = (install.folder() / "desktop.png").string();
        e2e::Run("convert -size 1024x768 'xc:#336699' " + desktop);
        renderOptions += " --snapshot " + desktop;
    }
    install.writeSettings(ini);
    std::vector<std::string> environment;
    if (c.clientFrames)
        environment.push_back(std::string("LUMERO_CLIENT_FRAMES=") + c.clientFrames);
    Process saver(install.program(), { "/s" }, environment);
    ASSERT_TRUE(WaitForVisibleWindowOfClass("TDesktopWindow", 5000)) << saver.standardError();
    SleepMs(2500); // frame 3 or so: the bands have covered earlier circles
    Screenshot shot = Screenshot::ofRoot();
    PressKey("space");
    EXPECT_EQ(saver.waitForExit(5000), 0);

    int frame = 0;
    long closest = -1;
    if (mode == "rgb") {
        frame = matchingRgbFrame(shot, install, "rgb", 1024, 768, closest);
    } else {
        frame = matchingFrame(shot, renderSheet(install.folder(), mode, 1024, 768, renderOptions), closest);
    }
    EXPECT_GT(frame, 0) << "no frame of the renderer matches the screen; the closest differs in " << closest
                        << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Modes, ServerFramesTest,
    testing::Values(FramesCase { "RgbOnTheServer", "rgb", nullptr }, FramesCase { "BmpOnTheServer", "bmp", nullptr },
        FramesCase { "ScreenOnTheServer", "screen", nullptr }, FramesCase { "RgbDrawnHereSharedMemory", "rgb", "1" },
        FramesCase { "BmpDrawnHereSharedMemory", "bmp", "1" },
        FramesCase { "ScreenDrawnHerePlainImages", "screen", "noshm" }),
    caseName);

// Once the server holds the picture, a frame is a few small requests; drawn
// here, every frame sends the pixels of both spots' squares (2 x 104 x 104 x 4
// bytes at the default size). Over two seconds of frames at 20 ms the two are
// megabytes apart.
TEST(ServerFramesTraffic, NoPicturePixelsCrossTheConnectionAfterTheUpload)
{
    struct Case {
        const char* name;
        const char* clientFrames;
        bool pixelsSent;
    };
    const Case cases[] = { { "server frames", nullptr, false }, { "plain client frames", "noshm", true } };
    constexpr uint64_t Megabyte = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation install;
        install.writeSettings("[Lumero32]\nSpeed=20\nRGBorBmp=0\nStopOnMouseMove=0\n");
        std::vector<std::string> environment;
        if (c.clientFrames)
            environment.push_back(std::string("LUMERO_CLIENT_FRAMES=") + c.clientFrames);
        Process saver(install.program(), { "/s" }, environment);
        ASSERT_TRUE(WaitForVisibleWindowOfClass("TDesktopWindow", 5000)) << saver.standardError();
        SleepMs(500);
        uint64_t before = bytesWritten(saver.pid());
        SleepMs(2000);
        uint64_t sent = bytesWritten(saver.pid()) - before;
        kill(saver.pid(), SIGTERM);
        EXPECT_EQ(saver.waitForExit(5000), 0);
        if (c.pixelsSent)
            EXPECT_GT(sent, Megabyte) << "the measure sees no pixels where they are sent";
        else
            EXPECT_LT(sent, Megabyte) << "frames send pixels";
    }
}

// An X server that may not grow by a screen's worth of memory refuses the
// picture's pixmap; the frames are then drawn here and still show.
class OwnServer {
public:
    // Xvfb of this size, its address space limited to `limitKb` when above 0.
    OwnServer(const Installation& install, const std::string& size, long limitKb)
    {
        std::string fdFile = (install.folder() / ("display-" + std::to_string(limitKb))).string();
        std::string limit = limitKb > 0 ? "ulimit -v " + std::to_string(limitKb) + "; " : "";
        m_xvfb = std::make_unique<Process>("/bin/sh",
            std::vector<std::string> { "-c",
                limit + "exec Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 " + size + " 3>" + fdFile
                    + " 2>/dev/null" });
        for (int i = 0; i < 100 && m_display.empty(); ++i) {
            SleepMs(50);
            std::ifstream(fdFile) >> m_display;
        }
    }
    bool started() const { return !m_display.empty(); }
    std::string display() const { return ":" + m_display; }
    long sizeKb() const
    {
        std::ifstream status("/proc/" + std::to_string(m_xvfb->pid()) + "/status");
        std::string key;
        while (status >> key) {
            long value = 0;
            if (key == "VmSize:" && status >> value)
                return value;
        }
        return 0;
    }

private:
    std::unique_ptr<Process> m_xvfb;
    std::string m_display;
};

// DISPLAY names another server while this lives.
class DisplaySwitch {
public:
    explicit DisplaySwitch(const std::string& display)
        : m_previous(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")
    {
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~DisplaySwitch() { setenv("DISPLAY", m_previous.c_str(), 1); }

private:
    std::string m_previous;
};

// The screen of `server` about three frames into an RGB saver at Speed
// 1000 started on it; the saver is ended afterwards.
std::optional<Screenshot> screenOfSaverOn(const Installation& install, const OwnServer& server)
{
    install.writeSettings("[Lumero32]\nSpeed=1000\nRGBorBmp=0\nStopOnMouseMove=0\n");
    DisplaySwitch onServer(server.display());
    Process saver(install.program(), { "/s" });
    EXPECT_TRUE(WaitForVisibleWindowOfClass("TDesktopWindow", 5000)) << saver.standardError();
    SleepMs(2500);
    std::optional<Screenshot> shot = Screenshot::ofRoot();
    kill(saver.pid(), SIGTERM);
    EXPECT_EQ(saver.waitForExit(5000), 0);
    return shot;
}

TEST(ServerFramesFallback, AServerThatCannotHoldThePictureStillShowsTheFrames)
{
    Installation install;
    constexpr int Width = 2048, Height = 1536;
    const std::string size = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
    constexpr long PictureKb = long(Width) * Height * 4 / 1024;
    long startKb = 0;
    {
        OwnServer probe(install, size, 0);
        ASSERT_TRUE(probe.started()) << "Xvfb did not start";
        // Its size once it has settled: measured too early on a busy
        // machine, the limit below would leave no room for the screenshot.
        for (int i = 0; i < 20; ++i) {
            SleepMs(300);
            const long now = probe.sizeKb();
            if (now == startKb)
                break;
            startKb = now;
        }
    }
    ASSERT_GT(startKb, 0);
    // Room for a client's windows and requests, not for the picture.
    OwnServer server(install, size, startKb + PictureKb / 2);
    ASSERT_TRUE(server.started()) << "Xvfb did not start with a memory limit";

    std::optional<Screenshot> shot = screenOfSaverOn(install, server);
    EXPECT_LT(server.sizeKb() - startKb, PictureKb) << "the server holds the picture after all";

    long closest = -1;
    int frame = matchingRgbFrame(*shot, install, "limited", Width, Height, closest);
    EXPECT_GT(frame, 0) << "no frame of the renderer matches the screen; the closest differs in " << closest
                        << " pixels";
}

// On a small screen the two spots share rows from the start, and their black
// region is worked out across both: the server's drawing still matches.
TEST(ServerFramesOverlap, SpotsThatShareRowsOnASmallScreen)
{
    Installation install;
    constexpr int Width = 240, Height = 180;
    OwnServer server(install, std::to_string(Width) + "x" + std::to_string(Height) + "x24", 0);
    ASSERT_TRUE(server.started()) << "Xvfb did not start";
    std::optional<Screenshot> shot = screenOfSaverOn(install, server);
    long closest = -1;
    int frame = matchingRgbFrame(*shot, install, "small", Width, Height, closest);
    EXPECT_GT(frame, 0) << "no frame of the renderer matches the screen; the closest differs in " << closest
                        << " pixels";
}
