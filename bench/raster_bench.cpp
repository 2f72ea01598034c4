// One frame's drawing against the least any frame must move: a plain copy of
// the two widened squares. Counters: frame_ns and floor_ns per frame, and
// ratio = frame_ns / floor_ns.

#include "platform/bitmap/bitmap.h"
#include "platform/raster/blit.h"
#include "platform/raster/software_presenter.h"
#include "platform/raster/surface.h"
#include "saver/core/frame_drawing.h"
#include "saver/core/gradient.h"
#include "saver/core/offline_frame_host.h"
#include "saver/core/picture_setup.h"
#include "saver/core/saver_fields.h"
#include "saver/core/spot_motion.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

// The thread's own processor time: other programs on the machine then do not
// count against either side of the ratio.
struct ThreadClock {
    static std::chrono::nanoseconds now()
    {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        // Seconds and nanoseconds combine into one count; 2 s and 5 ns give 2,000,000,005 ns.
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
};

void copyWidenedSquares(platform::Surface& window, const platform::Surface& picture, const SaverFields& f)
{
    // Each square runs 2 pixels beyond the spot on every side, Right and Bottom excluded, so a
    // size-20 spot at 100,100 copies 98,98 to 122,122, a 24 x 24 block.
    for (TPoint p : { f.Spot1Pos, f.Spot2Pos })
        platform::CopyRect(window, picture, { p.X - 2, p.Y - 2, p.X + f.SpotSize + 2, p.Y + f.SpotSize + 2 });
}

// Arguments: screen width, screen height, spot size, image mode (0 RGB, 1 BMP, 2 SCREEN).
void BM_Frame(benchmark::State& state)
{
    const auto width = int32_t(state.range(0));
    const auto height = int32_t(state.range(1));
    SaverFields f;
    f.SpotSize = int32_t(state.range(2));
    f.ImageMode = int32_t(state.range(3));
    f.ActionMode = modes::Reflection;
    PlaceSpots(f, width, height);
    PictureChoices choices;
    choices.pattern = 3;
    // The snapshot a SCREEN-mode picture takes is a screen-size surface painted with gradient
    // pattern 3.
    choices.snapshot = [&] {
        platform::Surface screen(width, height);
        PaintGradient(screen, 3);
        return std::optional(std::move(screen));
    };
    platform::SoftwarePresenter presenter;
    presenter.setPicture(*PrepareSpotPicture(f, width, height, choices));
    StartSteps(f);

    presenter.resize(width, height);
    OfflineFrameHost host(width, height);
    FrameDrawing drawing(f, host, presenter);
    platform::Surface window(width, height);
    // The floor copies read the presenter's own picture.
    const platform::Surface& picture = presenter.picture();

    constexpr int FramesPerRound = 64;
    std::chrono::nanoseconds frameTime {};
    std::chrono::nanoseconds floorTime {};
    for (auto _ : state) {
        auto start = ThreadClock::now();
        for (int i = 0; i < FramesPerRound; ++i) {
            bool done = true;
            RunFrame(f, host, drawing, done);
        }
        auto middle = ThreadClock::now();
        // The floor loop never moves the spots, so it copies the squares where the last frame left
        // them, 64 times over.
        for (int i = 0; i < FramesPerRound; ++i)
            copyWidenedSquares(window, picture, f);
        auto end = ThreadClock::now();
        frameTime += middle - start;
        floorTime += end - middle;
        // Keeps the copies into the window from being optimised away.
        benchmark::DoNotOptimize(window.data());
    }
    // Every iteration ran 64 frames; 10 iterations with 6.4 ms of frame time give frame_ns 10,000,
    // and 1.28 ms of floor time gives floor_ns 2,000 and a ratio of 5.
    double frames = double(state.iterations()) * FramesPerRound;
    double frameNs = std::chrono::duration<double, std::nano>(frameTime).count() / frames;
    double floorNs = std::chrono::duration<double, std::nano>(floorTime).count() / frames;
    state.counters["frame_ns"] = frameNs;
    state.counters["floor_ns"] = floorNs;
    state.counters["ratio"] = frameNs / floorNs;
}

void frameArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({ "width", "height", "size", "mode" });
    // Two screen sizes by three spot sizes by three modes make 18 runs.
    for (auto [w, h] : { std::pair { 1920, 1080 }, { 3840, 2160 } })
        for (int size : { 20, 100, 180 })
            for (int mode : { 0, 1, 2 })
                b->Args({ w, h, size, mode });
}

BENCHMARK(BM_Frame)->Apply(frameArguments);

} // namespace
