// The Wayland client pieces against a real compositor: a headless sway of
// each test's own (see headless_sway.h), driven with swaymsg, grim, wtype and
// our virtual pointer.

#include "platform/wayland/compositor_probe.h"
#include "platform/wayland/output_capture.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_outputs.h"
#include "platform/wayland/window_system_choice.h"
#include "tests/wayland/headless_sway.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

using namespace platform;
using namespace platform::wayland;

namespace {

constexpr auto kTimeout = std::chrono::seconds(10);
constexpr uint32_t kBlue = 0xFF336699, kRose = 0xFF993366;

class SwayTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sway.failure(), ""); }

    std::unique_ptr<WaylandConnection> connect() const
    {
        return WaylandConnection::open(sway.socket().c_str(), kTimeout);
    }

    // A second output, HEADLESS-2, of `mode` at `position` (swaymsg's words).
    void addOutput(const std::string& mode, const std::string& position) const
    {
        ASSERT_TRUE(sway.swaymsg("create_output"));
        ASSERT_TRUE(sway.swaymsg("output HEADLESS-2 resolution " + mode + " position " + position));
    }

    HeadlessSway sway;
};

// "HEADLESS-1 0,0 640x480 @1; ...": a layout as one line, for clear failures.
std::string describe(const OutputLayout& layout)
{
    std::ostringstream text;
    for (const OutputPlace& output : layout)
        text << output.name << " " << output.logical.Left << "," << output.logical.Top << " " << output.logical.width()
             << "x" << output.logical.height() << " @" << output.scale << "; ";
    return text.str();
}

// Waits until the layout reads `expected`; the last one seen on a time-out.
std::string awaitLayout(WaylandConnection& connection, const WaylandOutputs& outputs, const std::string& expected)
{
    std::string seen;
    (void)connection.dispatchUntil(
        [&] {
            seen = describe(outputs.layout());
            return seen == expected;
        },
        kTimeout);
    return seen;
}

TEST(WaylandProbe, FindsNoCompositorBehindAMissingSocket)
{
    EXPECT_FALSE(ProbeCompositor("/nonexistent/wayland-9").has_value());
    const WindowSystemChoice choice = ChooseWindowSystem(
        { std::nullopt, "/nonexistent/wayland-9" }, [] { return ProbeForLayerShell("/nonexistent/wayland-9"); });
    EXPECT_EQ(choice.system, WindowSystem::X11);
    EXPECT_TRUE(choice.lines.empty());
}

TEST_F(SwayTest, ProbeFindsLayerShellAndTheChoiceTakesWayland)
{
    const std::optional<CompositorOffer> offer = ProbeCompositor(sway.socket().c_str());
    ASSERT_TRUE(offer.has_value());
    EXPECT_TRUE(offer->layerShell);
    EXPECT_TRUE(offer->xdgOutput);
    EXPECT_TRUE(offer->screencopy);
    EXPECT_TRUE(offer->virtualPointer);
    EXPECT_FALSE(offer->imageCopyCapture); // newer than Debian 12's sway

    const WindowSystemChoice choice = ChooseWindowSystem(
        { std::nullopt, sway.socket() }, [&] { return ProbeForLayerShell(sway.socket().c_str()); });
    EXPECT_EQ(choice.system, WindowSystem::Wayland);
    EXPECT_TRUE(choice.lines.empty());
}

TEST_F(SwayTest, LayoutFollowsOutputsAsTheyComeAndChange)
{
    const auto connection = connect();
    ASSERT_TRUE(connection);
    WaylandOutputs outputs(*connection);
    int changes = 0;
    outputs.onChange([&] { ++changes; });
    EXPECT_EQ(awaitLayout(*connection, outputs, "HEADLESS-1 0,0 640x480 @1; "), "HEADLESS-1 0,0 640x480 @1; ");

    addOutput("320x240", "640 0");
    const std::string two = "HEADLESS-1 0,0 640x480 @1; HEADLESS-2 640,0 320x240 @1; ";
    EXPECT_EQ(awaitLayout(*connection, outputs, two), two);

    // At scale 2 the output's 320x240 pixels cover 160x120 of the layout.
    ASSERT_TRUE(sway.swaymsg("output HEADLESS-2 scale 2 position 640 120"));
    const std::string scaled = "HEADLESS-1 0,0 640x480 @1; HEADLESS-2 640,120 160x120 @2; ";
    EXPECT_EQ(awaitLayout(*connection, outputs, scaled), scaled);

    EXPECT_GE(changes, 3);
}

TEST(NestedSwayTest, LayoutLosesAnOutputThatGoesAway)
{
    const HeadlessSway host;
    ASSERT_EQ(host.failure(), "");
    const HeadlessSway nested(&host);
    ASSERT_EQ(nested.failure(), "");
    ASSERT_TRUE(nested.swaymsg("create_output"));
    const auto connection = WaylandConnection::open(nested.socket().c_str(), kTimeout);
    ASSERT_TRUE(connection);
    WaylandOutputs outputs(*connection);
    const auto names = [&] {
        std::string text;
        for (const OutputPlace& output : outputs.layout())
            text += output.name + " ";
        return text;
    };
    ASSERT_TRUE(connection->dispatchUntil([&] { return names() == "WL-1 WL-2 "; }, kTimeout)) << names();
    const uint32_t second = outputs.layout().back().id;
    ASSERT_NE(outputs.output(second), nullptr);

    // Closing WL-2's window in the host takes the output away.
    int changes = 0;
    outputs.onChange([&] { ++changes; });
    ASSERT_TRUE(host.swaymsg("'[title=\"wlroots - WL-2\"]' kill"));
    EXPECT_TRUE(connection->dispatchUntil([&] { return names() == "WL-1 "; }, kTimeout)) << names();
    // WL-1's window may grow into the room WL-2 leaves: a change of its own.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(outputs.output(second), nullptr);
    EXPECT_TRUE(connection->roundtrip(kTimeout));
}

// grim's picture of one output, as pixels; an empty surface when grim fails.
Surface grimShot(const HeadlessSway& sway, const std::string& output)
{
    std::string ppm;
    if (sway.run("grim -t ppm -o " + output + " -", &ppm) != 0)
        return {};
    std::istringstream header(ppm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    const size_t start = size_t(header.tellg()) + 1;
    if (magic != "P6" || maximum != 255 || ppm.size() < start + size_t(width) * height * 3)
        return {};
    Surface pixels(width, height);
    const auto* bytes = reinterpret_cast<const uint8_t*>(ppm.data() + start);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x, bytes += 3)
            pixels.setPixel(x, y, PixelFromColour(PackColour(bytes[0], bytes[1], bytes[2])));
    return pixels;
}

TEST_F(SwayTest, ScreenCopyComposesWhatEachOutputShowsIntoOnePictureOfTheLayout)
{
    addOutput("320x240", "640 120");
    ASSERT_TRUE(sway.swaymsg("output HEADLESS-2 scale 2"));
    ASSERT_TRUE(sway.swaymsg("output HEADLESS-1 bg '#336699' solid_color"));
    ASSERT_TRUE(sway.swaymsg("output HEADLESS-2 bg '#993366' solid_color"));
    const auto connection = connect();
    ASSERT_TRUE(connection);
    WaylandOutputs outputs(*connection);
    const std::string layout = "HEADLESS-1 0,0 640x480 @1; HEADLESS-2 640,120 160x120 @2; ";
    ASSERT_EQ(awaitLayout(*connection, outputs, layout), layout);

    // The backgrounds are drawn by swaybg, a client of its own: wait for them.
    std::optional<Surface> picture;
    const bool shown = HeadlessSway::waitFor([&] {
        picture = CaptureLayout(*connection, outputs);
        return picture && picture->width() == 800 && picture->height() == 480 && picture->pixel(5, 5) == kBlue
            && picture->pixel(799, 239) == kRose;
    });
    ASSERT_TRUE(picture.has_value());
    ASSERT_TRUE(shown) << picture->width() << "x" << picture->height() << " " << std::hex << picture->pixel(5, 5);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const bool second = x >= 640 && y >= 120 && y < 240;
            const uint32_t expected = x < 640 ? kBlue : (second ? kRose : kBlackPixel);
            ASSERT_EQ(picture->pixel(x, y), expected) << x << "," << y;
        }

    // grim, sway's own screenshot tool, sees the first output as we do.
    const Surface shot = grimShot(sway, "HEADLESS-1");
    ASSERT_EQ(shot.bounds(), (TRect { 0, 0, 640, 480 }));
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            ASSERT_EQ(shot.pixel(x, y), picture->pixel(x, y)) << x << "," << y;
}

bool focusedOutputIs(const HeadlessSway& sway, const std::string& name)
{
    std::string outputs;
    if (!sway.swaymsg("-p -t get_outputs", &outputs))
        return false;
    std::istringstream lines(outputs);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("Output " + name + " ") && line.find("(focused)") != std::string::npos)
            return true;
    return false;
}

TEST_F(SwayTest, VirtualPointerMovesSwaysCursorAndClicksAndWtypeTypes)
{
    addOutput("320x240", "640 0");
    const std::string pointer = LUMERO_BUILD_DIR "/lumero32-wayland-pointer";
    // Sway's focus follows the pointer from output to output.
    ASSERT_EQ(sway.runOwn({ pointer, "move", "700", "100" }), 0);
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return focusedOutputIs(sway, "HEADLESS-2"); }));
    ASSERT_EQ(sway.runOwn({ pointer, "move", "100", "100" }), 0);
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return focusedOutputIs(sway, "HEADLESS-1"); }));

    // A click and a key, each bound to a command that leaves a file behind.
    const std::string clicked = sway.directory() + "/clicked", typed = sway.directory() + "/typed";
    ASSERT_TRUE(sway.swaymsg("-- bindsym --whole-window button1 exec touch " + clicked));
    ASSERT_TRUE(sway.swaymsg("bindsym x exec touch " + typed));
    ASSERT_EQ(sway.runOwn({ pointer, "click" }), 0);
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return std::filesystem::exists(clicked); }));
    ASSERT_EQ(sway.run("wtype -k x"), 0);
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return std::filesystem::exists(typed); }));
}

} // namespace
