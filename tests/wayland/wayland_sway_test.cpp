// The Wayland client pieces against a real compositor: a headless sway of
// each test's own (see headless_sway.h), driven with swaymsg, grim, wtype and
// our virtual pointer.

#include "platform/raster/software_presenter.h"
#include "platform/raster/tile.h"
#include "platform/wayland/compositor_probe.h"
#include "platform/wayland/output_capture.h"
#include "platform/wayland/overlay_surface.h"
#include "platform/wayland/seat_input.h"
#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_outputs.h"
#include "platform/wayland/wayland_presenter.h"
#include "platform/wayland/window_system_choice.h"
#include "tests/wayland/headless_sway.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace platform;
using namespace platform::wayland;

namespace {

constexpr auto Timeout = std::chrono::seconds(10);
constexpr uint32_t Blue = 0xFF336699, Rose = 0xFF993366;

class SwayTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(sway.failure(), ""); }

    std::unique_ptr<WaylandConnection> connect() const
    {
        return WaylandConnection::open(sway.socket().c_str(), Timeout);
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
        Timeout);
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
    const auto connection = WaylandConnection::open(nested.socket().c_str(), Timeout);
    ASSERT_TRUE(connection);
    WaylandOutputs outputs(*connection);
    const auto names = [&] {
        std::string text;
        for (const OutputPlace& output : outputs.layout())
            text += output.name + " ";
        return text;
    };
    ASSERT_TRUE(connection->dispatchUntil([&] { return names() == "WL-1 WL-2 "; }, Timeout)) << names();
    const uint32_t second = outputs.layout().back().id;
    ASSERT_NE(outputs.output(second), nullptr);

    // Closing WL-2's window in the host takes the output away.
    int changes = 0;
    outputs.onChange([&] { ++changes; });
    ASSERT_TRUE(host.swaymsg("'[title=\"wlroots - WL-2\"]' kill"));
    EXPECT_TRUE(connection->dispatchUntil([&] { return names() == "WL-1 "; }, Timeout)) << names();
    // WL-1's window may grow into the room WL-2 leaves: a change of its own.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(outputs.output(second), nullptr);
    EXPECT_TRUE(connection->roundtrip(Timeout));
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
        return picture && picture->width() == 800 && picture->height() == 480 && picture->pixel(5, 5) == Blue
            && picture->pixel(799, 239) == Rose;
    });
    ASSERT_TRUE(picture.has_value());
    ASSERT_TRUE(shown) << picture->width() << "x" << picture->height() << " " << std::hex << picture->pixel(5, 5);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            const bool second = x >= 640 && y >= 120 && y < 240;
            const uint32_t expected = x < 640 ? Blue : (second ? Rose : OpaqueBlack);
            ASSERT_EQ(picture->pixel(x, y), expected) << x << "," << y;
        }

    // grim, sway's own screenshot tool, sees the first output as we do.
    const Surface shot = sway.screenshot("-o HEADLESS-1");
    ASSERT_EQ(shot.bounds(), (TRect { 0, 0, 640, 480 }));
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            ASSERT_EQ(shot.pixel(x, y), picture->pixel(x, y)) << x << "," << y;
}

// Our overlays over a sway with two outputs side by side, shown black once
// the blue backgrounds are on screen, and what the seat reports.
struct Desk {
    explicit Desk(HeadlessSway& sway)
        : sway(sway)
    {
    }

    void cover()
    {
        // The desk's keyboard, there before the seat is taken.
        ASSERT_TRUE(sway.addKeyboard()) << "sway lists no keyboard";
        ASSERT_TRUE(sway.swaymsg("create_output"));
        ASSERT_TRUE(sway.swaymsg("output HEADLESS-2 resolution 320x240 position 640 0"));
        ASSERT_TRUE(sway.swaymsg("output '*' bg '#336699' solid_color"));
        connection = WaylandConnection::open(sway.socket().c_str(), Timeout);
        ASSERT_TRUE(connection);
        outputs = std::make_unique<WaylandOutputs>(*connection);
        const std::string layout = "HEADLESS-1 0,0 640x480 @1; HEADLESS-2 640,0 320x240 @1; ";
        ASSERT_EQ(awaitLayout(*connection, *outputs, layout), layout);
        const Global* compositorGlobal = connection->find(wl_compositor_interface.name);
        const Global* shellGlobal = connection->find(zwlr_layer_shell_v1_interface.name);
        const Global* shmGlobal = connection->find(wl_shm_interface.name);
        const Global* seatGlobal = connection->find(wl_seat_interface.name);
        ASSERT_TRUE(compositorGlobal && shellGlobal && shmGlobal && seatGlobal);
        compositor = connection->bind<wl_compositor>(*compositorGlobal, &wl_compositor_interface, 4);
        shell = connection->bind<zwlr_layer_shell_v1>(*shellGlobal, &zwlr_layer_shell_v1_interface, 3);
        shm = connection->bind<wl_shm>(*shmGlobal, &wl_shm_interface, 1);
        const Global* subcompositorGlobal = connection->find(wl_subcompositor_interface.name);
        const Global* viewporterGlobal = connection->find(wp_viewporter_interface.name);
        ASSERT_TRUE(subcompositorGlobal && viewporterGlobal);
        subcompositor = connection->bind<wl_subcompositor>(*subcompositorGlobal, &wl_subcompositor_interface, 1);
        viewporter = connection->bind<wp_viewporter>(*viewporterGlobal, &wp_viewporter_interface, 1);
        seat = std::make_unique<SeatInput>(
            *connection, *seatGlobal, [this](wl_surface* surface) { return originOf(surface); },
            SeatEvents { [this](TPoint at) { moves.push_back(at); },
                [this](bool pressed) { buttons.push_back(pressed); }, [this](KeyPress key) { keys.push_back(key); } });
        // The same seat again, reporting at twice the layout's pixels, as
        // for a canvas at scale 2.
        doubledSeat = std::make_unique<SeatInput>(
            *connection, *seatGlobal, [this](wl_surface* surface) { return originOf(surface); },
            SeatEvents { [this](TPoint at) { doubledMoves.push_back(at); }, {}, {} }, nullptr, 2);

        // The backgrounds first, so that black on screen is ours.
        ASSERT_TRUE(HeadlessSway::waitFor([&] {
            const std::optional<Surface> picture = CaptureLayout(*connection, *outputs);
            return picture && picture->pixel(5, 5) == Blue && picture->pixel(700, 5) == Blue;
        }));
        for (const OutputPlace& place : outputs->layout()) {
            overlays.push_back(std::make_unique<OverlaySurface>(
                *connection, compositor.get(), shell.get(), outputs->output(place.id)));
            origins.push_back({ place.logical.Left, place.logical.Top });
        }
        ASSERT_TRUE(connection->dispatchUntil(
            [&] {
                return std::all_of(
                    overlays.begin(), overlays.end(), [](const auto& overlay) { return overlay->configured(); });
            },
            Timeout));
        // Black is a fresh buffer's zeros.
        for (const auto& overlay : overlays) {
            buffers.push_back(std::make_unique<ShmBuffer>(
                shm.get(), overlay->width(), overlay->height(), overlay->width() * 4, WL_SHM_FORMAT_XRGB8888));
            overlay->show(buffers.back()->buffer());
        }
    }

    TPoint originOf(wl_surface* surface) const
    {
        for (size_t at = 0; at < overlays.size(); ++at)
            if (overlays[at]->surface() == surface)
                return origins[at];
        return {};
    }

    // Dispatches until `done` or the time-out, also while nothing arrives.
    bool await(const std::function<bool()>& done)
    {
        return HeadlessSway::waitFor([&] {
            (void)connection->dispatchUntil(done, std::chrono::milliseconds(20));
            return done();
        });
    }

    HeadlessSway& sway;
    std::unique_ptr<WaylandConnection> connection;
    std::unique_ptr<WaylandOutputs> outputs;
    Owned<wl_compositor> compositor;
    Owned<zwlr_layer_shell_v1> shell;
    Owned<wl_shm> shm;
    Owned<wl_subcompositor> subcompositor;
    Owned<wp_viewporter> viewporter;
    std::unique_ptr<SeatInput> seat;
    std::unique_ptr<SeatInput> doubledSeat;
    std::vector<std::unique_ptr<OverlaySurface>> overlays;
    std::vector<TPoint> origins;
    std::vector<std::unique_ptr<ShmBuffer>> buffers;
    std::vector<TPoint> moves;
    std::vector<TPoint> doubledMoves;
    std::vector<bool> buttons;
    std::vector<KeyPress> keys;
};

TEST_F(SwayTest, OverlaysCoverEveryOutputAndTakeTheKeys)
{
    Desk desk(sway);
    ASSERT_NO_FATAL_FAILURE(desk.cover());
    for (size_t at = 0; at < desk.overlays.size(); ++at) {
        EXPECT_EQ(desk.overlays[at]->width(), desk.outputs->layout()[at].logical.width());
        EXPECT_EQ(desk.overlays[at]->height(), desk.outputs->layout()[at].logical.height());
    }
    std::optional<Surface> picture;
    EXPECT_TRUE(HeadlessSway::waitFor([&] {
        picture = CaptureLayout(*desk.connection, *desk.outputs);
        return picture && picture->pixel(5, 5) == OpaqueBlack && picture->pixel(700, 5) == OpaqueBlack;
    }));
    ASSERT_TRUE(picture.has_value());
    for (const OutputPlace& place : desk.outputs->layout())
        for (int32_t y = place.logical.Top; y < place.logical.Bottom; ++y)
            for (int32_t x = place.logical.Left; x < place.logical.Right; ++x)
                ASSERT_EQ(picture->pixel(x, y), OpaqueBlack) << x << "," << y;

    // Keys typed reach us, read with the compositor's keymap, which comes
    // with them.
    ASSERT_TRUE(sway.type("-k x -M alt -k F4 -m alt"));
    EXPECT_TRUE(desk.await([&] { return desk.keys.size() >= 2; })) << desk.keys.size() << " keys";
    ASSERT_EQ(desk.keys.size(), 2u);
    EXPECT_FALSE(desk.keys[0].alt || desk.keys[0].f4);
    EXPECT_TRUE(desk.keys[1].alt && desk.keys[1].f4);
}

TEST_F(SwayTest, SeatReportsThePointerInLayoutPixelsAndItsClicks)
{
    Desk desk(sway);
    ASSERT_NO_FATAL_FAILURE(desk.cover());
    // Our pointer lives while its input is open: wait until the seat has it.
    int commands = -1;
    const int pointer = sway.startOwn({ LUMERO_BUILD_DIR "/lumero32-wayland-pointer", "-" }, &commands);
    ASSERT_GT(pointer, 0);
    ASSERT_TRUE(desk.await([&] { return desk.seat->hasPointer(); }));
    const auto send
        = [&](const std::string& line) { ASSERT_EQ(write(commands, line.data(), line.size()), ssize_t(line.size())); };

    // On the second output, then on the first: the layout's pixels either
    // way, or twice them at scale 2.
    const auto doubledAt = [&](TPoint at) { return !desk.doubledMoves.empty() && desk.doubledMoves.back() == at; };
    send("move 700 100\n");
    EXPECT_TRUE(desk.await([&] { return !desk.moves.empty() && desk.moves.back() == TPoint { 700, 100 }; }));
    EXPECT_TRUE(desk.await([&] { return doubledAt({ 1400, 200 }); }));
    send("move 100 50\n");
    EXPECT_TRUE(desk.await([&] { return !desk.moves.empty() && desk.moves.back() == TPoint { 100, 50 }; }));
    EXPECT_TRUE(desk.await([&] { return doubledAt({ 200, 100 }); }));
    // The pointer is hidden over us: grim, asked to draw it, finds it nowhere.
    const Surface underPointer = sway.screenshot("-c -g '90,40 30x30'");
    ASSERT_EQ(underPointer.bounds(), (TRect { 0, 0, 30, 30 }));
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x)
            ASSERT_EQ(underPointer.pixel(x, y), OpaqueBlack) << x << "," << y;
    send("click\n");
    EXPECT_TRUE(desk.await([&] { return desk.buttons.size() == 2; }));
    EXPECT_EQ(desk.buttons, (std::vector<bool> { true, false }));
    close(commands);
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return HeadlessSway::ended(pointer); }));
}

// The presenter, over every output of a desk, on either of its paths (the
// spots as subsurfaces over a stretched black pixel, or whole outputs),
// with a picture or with the tile that repeats over one.
struct PresenterCase {
    const char* name;
    bool layered;
    bool tiled;
};

class PresenterTest : public SwayTest, public testing::WithParamInterface<PresenterCase> {
protected:
    bool layered() const { return GetParam().layered; }

    // Over every output of `desk` with a 960x480 area, whose picture differs
    // at every pixel (or, from a tile of 37x23, within each tile), so that a
    // misplaced copy shows; the reference draws the same frames in memory
    // from the whole picture.
    std::unique_ptr<WaylandPresenter> showPatternOnEveryOutput(const Desk& desk)
    {
        LayerGlobals layers;
        if (layered())
            layers = { desk.compositor.get(), desk.subcompositor.get(), desk.viewporter.get(), nullptr };
        auto presenter = std::make_unique<WaylandPresenter>(desk.shm.get(), 1, layers);
        EXPECT_EQ(presenter->layered(), layered());
        presenter->resize(960, 480);
        reference.resize(960, 480);
        for (size_t at = 0; at < desk.overlays.size(); ++at)
            presenter->addOutput(*desk.overlays[at], desk.origins[at]);
        const int32_t width = GetParam().tiled ? 37 : 960, height = GetParam().tiled ? 23 : 480;
        Surface picture(width, height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                picture.setPixel(x, y, PixelFromColour(PackColour(uint8_t(x * 7), uint8_t(y * 11), uint8_t(x ^ y))));
        if (GetParam().tiled) {
            reference.setPicture(TiledSurface(picture, 960, 480));
            presenter->setTiledPicture(picture, 960, 480);
        } else {
            reference.setPicture(picture.clone());
            presenter->setPicture(std::move(picture));
        }
        return presenter;
    }

    void present(WaylandPresenter& presenter, const Frame& frame)
    {
        presenter.present(frame);
        reference.present(frame);
    }

    SoftwarePresenter reference;
};

// Frames sent faster than the compositor gives buffers back: whatever it
// holds, each output ends up showing what the reference drew, the spots'
// trail wiped and the spot crossing from one output to the other.
TEST_P(PresenterTest, LeavesEveryOutputShowingTheFrameWhateverBuffersTheCompositorHolds)
{
    Desk desk(sway);
    ASSERT_NO_FATAL_FAILURE(desk.cover());
    std::unique_ptr<WaylandPresenter> presenter = showPatternOnEveryOutput(desk);

    constexpr int32_t Size = 60;
    // The first spot ends on the second output, the second on the first.
    std::vector<TPoint> spots = { { 0, 0 }, { 300, 300 } };
    for (int frame = 0; frame < 90; ++frame) {
        std::vector<TRect> black, changed;
        for (size_t at = 0; at < spots.size(); ++at) {
            TPoint& spot = spots[at];
            black.push_back({ spot.X, spot.Y, spot.X + Size, spot.Y + Size });
            spot = at == 0 ? TPoint { spot.X + 9, spot.Y + (frame % 2 ? 1 : 3) } : TPoint { spot.X - 3, spot.Y - 2 };
            changed.push_back(black.back());
            changed.push_back({ spot.X, spot.Y, spot.X + Size, spot.Y + Size });
        }
        present(*presenter, { 960, 480, black, spots, Size, changed });
        if (frame % 10 == 0)
            (void)desk.connection->roundtrip(Timeout);
    }
    const Surface& canvas = reference.canvas();
    ASSERT_EQ(spots[0], (TPoint { 810, 180 }));
    EXPECT_NE(canvas.pixel(spots[0].X + Size / 2, spots[0].Y + Size / 2), OpaqueBlack);
    bool same = false;
    std::string difference;
    (void)desk.await([&] {
        same = true;
        for (size_t at = 0; at < desk.overlays.size() && same; ++at) {
            const Surface shot = sway.screenshot("-o HEADLESS-" + std::to_string(at + 1));
            const TPoint origin = desk.origins[at];
            same = shot.width() == desk.overlays[at]->width() && shot.height() == desk.overlays[at]->height();
            for (int32_t y = 0; y < shot.height() && same; ++y)
                for (int32_t x = 0; x < shot.width() && same; ++x)
                    if (shot.pixel(x, y) != canvas.pixel(x + origin.X, y + origin.Y)) {
                        same = false;
                        difference
                            = "output " + std::to_string(at + 1) + " at " + std::to_string(x) + "," + std::to_string(y);
                    }
        }
        return same;
    });
    EXPECT_TRUE(same) << difference;
}

// An output that grows while the presenter shows: its overlay is told the
// new size, and the output shows the frame where it covers the area and
// black beyond (the area is the layout's at the start); at another scale its
// whole size is still ours.
TEST_P(PresenterTest, FollowsAnOutputThatGrowsBeyondTheAreaAndChangesItsScale)
{
    Desk desk(sway);
    ASSERT_NO_FATAL_FAILURE(desk.cover());
    std::unique_ptr<WaylandPresenter> presenter = showPatternOnEveryOutput(desk);
    // One spot on each output, so that both show the picture somewhere.
    constexpr int32_t Size = 120;
    std::vector<TPoint> spots;
    const auto presentSpotsAt = [&](int32_t x) {
        std::vector<TRect> black;
        for (TPoint spot : spots)
            black.push_back({ spot.X, spot.Y, spot.X + Size, spot.Y + Size });
        spots = { { 400, 300 }, { x, 100 } };
        const std::vector<TRect> changed = { { 0, 0, 960, 480 } };
        present(*presenter, { 960, 480, black, spots, Size, changed });
    };
    presentSpotsAt(700);
    const Surface& canvas = reference.canvas();
    ASSERT_NE(canvas.pixel(760, 160), OpaqueBlack);

    // HEADLESS-2 grows from 320x240 to 640x480: x 640 to 1280 of the layout.
    // The frames after it, into each of its buffers, show there too.
    ASSERT_TRUE(sway.swaymsg("output HEADLESS-2 resolution 640x480"));
    for (int32_t spotX : { 720, 760, 800 }) {
        presentSpotsAt(spotX);
        std::string difference = "no shot";
        const bool shows = desk.await([&] {
            presenter->flush();
            const Surface shot = sway.screenshot("-o HEADLESS-2");
            if (shot.width() != 640 || shot.height() != 480 || desk.overlays[1]->width() != 640) {
                difference = "a shot of " + std::to_string(shot.width()) + "x" + std::to_string(shot.height());
                return false;
            }
            for (int32_t y = 0; y < 480; ++y)
                for (int32_t x = 0; x < 640; ++x) {
                    const uint32_t expected = x + 640 < 960 ? canvas.pixel(x + 640, y) : OpaqueBlack;
                    if (shot.pixel(x, y) != expected) {
                        difference = "at " + std::to_string(x) + "," + std::to_string(y);
                        return false;
                    }
                }
            return true;
        });
        EXPECT_TRUE(shows) << "spot at " << spotX << ": " << difference;
    }

    // At scale 2 and beyond the area's right edge, it is still ours whole:
    // no pixel of the desktop, at the output's own size.
    ASSERT_TRUE(sway.swaymsg("output HEADLESS-2 scale 2 position 1200 0"));
    int64_t desktop = -1;
    EXPECT_TRUE(desk.await([&] {
        presenter->flush();
        const Surface shot = sway.screenshot("-o HEADLESS-2");
        if (shot.width() != 640 || shot.height() != 480 || desk.overlays[1]->width() != 320)
            return false;
        desktop = 0;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                desktop += shot.pixel(x, y) == Blue;
        return desktop == 0;
    })) << desktop
        << " pixels of the desktop";
}

INSTANTIATE_TEST_SUITE_P(Wayland, PresenterTest,
    testing::Values(PresenterCase { "SpotSubsurfaces", true, false }, PresenterCase { "WholeOutputs", false, false },
        PresenterCase { "SpotSubsurfacesFromATile", true, true },
        PresenterCase { "WholeOutputsFromATile", false, true }),
    [](const testing::TestParamInfo<PresenterCase>& info) { return info.param.name; });

} // namespace
