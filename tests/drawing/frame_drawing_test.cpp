#include "saver/core/frame_drawing.h"
#include "saver/core/offline_frame_host.h"

#include "platform/bitmap/bitmap.h"
#include "platform/raster/software_presenter.h"
#include "platform/raster/surface.h"
#include "platform/raster/wide_product.h"
#include "saver/core/picture_setup.h"
#include "saver/core/spot_motion.h"
#include "tests/drawing/allocation_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

using platform::OpaqueBlack;
using platform::Surface;

namespace {

// The circle of the square (L, T, L + S, T + S), straight from its definition.
bool inCircle(int64_t x, int64_t y, TPoint corner, int64_t s)
{
    if (s <= 0 || x < corner.X || y < corner.Y || x >= corner.X + s || y >= corner.Y + s)
        return false;
    return platform::SquaresWithin(2 * x + 1 - 2 * int64_t(corner.X) - s, 2 * y + 1 - 2 * int64_t(corner.Y) - s, s);
}

// Every pixel is unique and none is black.
Surface numberedPicture(int32_t width, int32_t height)
{
    Surface s(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            s.setPixel(x, y, 0xFF800000u | uint32_t(y) << 11 | uint32_t(x));
    return s;
}

struct Scene {
    const char* name;
    int32_t windowWidth, windowHeight;
    int32_t pictureWidth, pictureHeight;
    int32_t imageMode;
    int32_t spotSize;
    int32_t actionMode;
    TPoint spot1, spot2;
    int frames;
    bool steer; // turn steps at random between frames, as the mouse may in Play mode
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

// What an X server does with a frame's description, straight from the
// definition: fills the black rectangles, then copies the picture through each
// spot's circle, cut to the window and to the picture.
void drawAsTheServer(Surface& window, const platform::Frame& frame, const Surface* picture, const SaverFields& f)
{
    for (const TRect& r : frame.black)
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                window.setPixel(x, y, OpaqueBlack);
    if (!picture)
        return;
    for (TPoint corner : { f.Spot1Pos, f.Spot2Pos }) {
        for (int32_t y = 0; y < std::min(window.height(), picture->height()); ++y) {
            platform::RowExtent e = platform::EllipseRow(
                corner.X, corner.Y, int64_t(corner.X) + f.SpotSize, int64_t(corner.Y) + f.SpotSize, y);
            int64_t to = std::min<int64_t>({ e.to, window.width(), picture->width() });
            for (int64_t x = std::max<int64_t>(e.from, 0); x < to; ++x)
                window.setPixel(int32_t(x), y, picture->pixel(int32_t(x), y));
        }
    }
}

// The black rectangles lie inside the window and do not overlap.
void expectDisjointInside(std::span<const TRect> rects, const Surface& window, int frame)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        const TRect& a = rects[i];
        ASSERT_TRUE(
            !a.isEmpty() && a.Left >= 0 && a.Top >= 0 && a.Right <= window.width() && a.Bottom <= window.height())
            << "frame " << frame << " rectangle " << i;
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const TRect& b = rects[j];
            bool overlap = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
            ASSERT_FALSE(overlap) << "frame " << frame << " rectangles " << i << " and " << j;
        }
    }
}

class FrameDrawingScenes : public testing::TestWithParam<Scene> {
protected:
    // After a frame: every pixel inside either circle shows the picture's
    // pixel at the same place (or stays black where there is no picture), and
    // every other pixel is black. Pixels that changed lie in changedRects.
    void expectSpotsOnBlack(const Surface& window, const Surface& before, const Surface* picture, const SaverFields& f,
        const FrameDrawing& drawing, int frame)
    {
        const auto& changed = drawing.frame().changed;
        for (int32_t y = 0; y < window.height(); ++y) {
            for (int32_t x = 0; x < window.width(); ++x) {
                bool inside = inCircle(x, y, f.Spot1Pos, f.SpotSize) || inCircle(x, y, f.Spot2Pos, f.SpotSize);
                bool shown = inside && picture && x < picture->width() && y < picture->height();
                uint32_t want = shown ? picture->pixel(x, y) : OpaqueBlack;
                // A plain comparison first: the assertion macros cost more
                // than the check itself, and this runs millions of times.
                if (window.pixel(x, y) != want) {
                    ASSERT_EQ(window.pixel(x, y), want)
                        << "frame " << frame << " pixel " << x << "," << y << " spots (" << f.Spot1Pos.X << ","
                        << f.Spot1Pos.Y << ") (" << f.Spot2Pos.X << "," << f.Spot2Pos.Y << ")";
                }
                if (window.pixel(x, y) != before.pixel(x, y)) {
                    bool covered = false;
                    for (const TRect& r : changed)
                        covered |= x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                    if (!covered)
                        FAIL() << "frame " << frame << " changed " << x << "," << y << " outside changedRects";
                }
            }
        }
    }
};

TEST_P(FrameDrawingScenes, ShowThePictureInTheCirclesAndBlackElsewhere)
{
    const Scene& scene = GetParam();
    SaverFields f;
    f.SpotSize = scene.spotSize;
    f.ActionMode = scene.actionMode;
    f.ImageMode = scene.imageMode;
    f.Spot1Pos = scene.spot1;
    f.Spot2Pos = scene.spot2;
    StartSteps(f);

    Surface picture = numberedPicture(scene.pictureWidth, scene.pictureHeight);
    if (scene.imageMode == 2) {
        f.ScreenShot = std::make_unique<Surface>(std::move(picture));
    } else {
        f.BackBitmap = std::make_unique<platform::TBitmap>();
        f.BackBitmap->SetWidth(scene.pictureWidth);
        f.BackBitmap->SetHeight(scene.pictureHeight);
        f.BackBitmap->surface() = std::move(picture);
    }
    const Surface* shown = SpotPicture(f);
    if (scene.imageMode < 0 || scene.imageMode > 2) {
        ASSERT_EQ(shown, nullptr);
    }

    // The shared software presenter draws the frames that the core describes.
    platform::SoftwarePresenter presenter;
    presenter.setPicture(shown ? shown->clone() : Surface());
    presenter.resize(scene.windowWidth, scene.windowHeight);
    const Surface& window = presenter.canvas();
    Surface before = window.clone();
    // The same frames drawn as an X server draws them from the description alone.
    Surface serverWindow = window.clone();
    OfflineFrameHost host(scene.windowWidth, scene.windowHeight);
    FrameDrawing drawing(f, host, presenter);
    std::mt19937 random(7);
    for (int frame = 0; frame < scene.frames; ++frame) {
        bool done = true;
        RunFrame(f, host, drawing, done);
        ASSERT_FALSE(done);
        expectSpotsOnBlack(window, before, shown, f, drawing, frame);
        if (HasFatalFailure())
            return;
        expectDisjointInside(drawing.frame().black, window, frame);
        drawAsTheServer(serverWindow, drawing.frame(), shown, f);
        if (std::memcmp(serverWindow.data(), window.data(), size_t(window.strideBytes()) * size_t(window.height()))
            != 0)
            FAIL() << "frame " << frame << ": the server's drawing differs from the pixels drawn here";
        if (HasFatalFailure())
            return;
        std::memcpy(before.data(), window.data(), size_t(window.strideBytes()) * size_t(window.height()));
        if (scene.steer && random() % 8 == 0) {
            TPoint& step = random() % 2 ? f.Spot1Step : f.Spot2Step;
            (random() % 2 ? step.X : step.Y) *= -1;
        }
    }
}

constexpr int32_t Big = 2147483647;

INSTANTIATE_TEST_SUITE_P(All, FrameDrawingScenes,
    testing::Values(Scene { "cross", 160, 120, 160, 120, 0, 40, 0, { 30, 0 }, { 97, 61 }, 3000, false },
        Scene { "reflection", 160, 120, 160, 120, 1, 40, 1, { 30, 0 }, { 97, 61 }, 3000, false },
        Scene { "reflectionFromOnePlace", 160, 120, 160, 120, 0, 40, 1, { 50, 40 }, { 50, 40 }, 1000, false },
        Scene { "steeredCross", 160, 120, 160, 120, 0, 40, 0, { 10, 10 }, { 100, 70 }, 2000, true },
        Scene { "steeredReflection", 160, 120, 160, 120, 1, 41, 1, { 10, 10 }, { 100, 70 }, 2000, true },
        Scene { "partlyOutside", 160, 120, 160, 120, 0, 40, 0, { -20, -25 }, { 141, 101 }, 800, true },
        Scene { "whollyOutside", 160, 120, 160, 120, 0, 40, 1, { 60, 30 }, { 500, -300 }, 800, true },
        Scene { "largerThanTheWindow", 160, 120, 160, 120, 0, 300, 0, { -70, -90 }, { -100, -20 }, 300, true },
        Scene { "size100000", 160, 120, 160, 120, 0, 100000, 1, { -50000, -50000 }, { 20, 30 }, 50, false },
        Scene { "size1", 160, 120, 160, 120, 0, 1, 0, { 3, 0 }, { 80, 60 }, 300, true },
        Scene { "size0", 160, 120, 160, 120, 0, 0, 0, { 3, 0 }, { 80, 60 }, 200, false },
        Scene { "negativeSize", 160, 120, 160, 120, 0, -3, 0, { 3, 0 }, { 80, 60 }, 200, false },
        Scene { "nearTheInt32Limits", 160, 120, 160, 120, 0, 40, 0, { Big - 50, -Big }, { 10, 10 }, 200, false },
        Scene { "preview", 100, 80, 320, 240, 1, 60, 0, { 30, 0 }, { 200, 150 }, 500, true },
        Scene { "pictureSmallerThanTheWindow", 160, 120, 120, 90, 0, 40, 0, { 30, 0 }, { 97, 61 }, 800, true },
        Scene { "screenMode", 160, 120, 160, 120, 2, 40, 1, { 30, 0 }, { 97, 61 }, 800, false },
        Scene { "unknownImageMode", 160, 120, 160, 120, 9, 40, 0, { 30, 0 }, { 97, 61 }, 300, false },
        Scene { "large", 640, 480, 640, 480, 0, 180, 1, { 16, 0 }, { 109, 227 }, 200, true }),
    [](const testing::TestParamInfo<Scene>& info) { return info.param.name; });

// A repaint turns part of the window black; the spots show again after the
// next frame.
TEST(FrameDrawingRepaint, SpotsComeBackAfterTheWindowWasPaintedBlack)
{
    SaverFields f;
    f.SpotSize = 40;
    f.ImageMode = 2;
    f.Spot1Pos = { 30, 20 };
    f.Spot2Pos = { 100, 60 };
    StartSteps(f);
    const Surface picture = numberedPicture(160, 120);
    platform::SoftwarePresenter presenter;
    presenter.setPicture(picture.clone());
    OfflineFrameHost host(160, 120);
    FrameDrawing drawing(f, host, presenter);
    bool done = true;
    RunFrame(f, host, drawing, done);
    presenter.paintBlack(TRect { 0, 0, 160, 120 });
    RunFrame(f, host, drawing, done);
    TPoint centre { f.Spot1Pos.X + 20, f.Spot1Pos.Y + 20 };
    EXPECT_EQ(presenter.canvas().pixel(centre.X, centre.Y), picture.pixel(centre.X, centre.Y));
}

// After the first frame has made its buffers, frames allocate nothing: not
// with spots apart, overlapping, or partly outside the window.
TEST(FrameDrawingMemory, RunningFramesAllocateNothing)
{
    SaverFields f;
    f.SpotSize = 100;
    f.ActionMode = 1;
    f.ImageMode = 0;
    f.Spot1Pos = { -30, 0 };
    f.Spot2Pos = { 60, 40 };
    StartSteps(f);
    f.BackBitmap = std::make_unique<platform::TBitmap>();
    f.BackBitmap->SetWidth(320);
    f.BackBitmap->SetHeight(240);
    // Described, and drawn into pixels by the shared presenter.
    platform::SoftwarePresenter presenter;
    presenter.setPicture(TakeSpotPicture(f));
    OfflineFrameHost host(320, 240);
    FrameDrawing drawing(f, host, presenter);
    bool done = true;
    RunFrame(f, host, drawing, done);

    long before = AllocationCount();
    for (int frame = 0; frame < 2000; ++frame)
        RunFrame(f, host, drawing, done);
    EXPECT_EQ(AllocationCount() - before, 0);
}

} // namespace
