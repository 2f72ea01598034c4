// Building the background picture of a 1920 x 1080 screen in each mode (and
// the gradient at 3840 x 2160).

#include "platform/bitmap/bitmap.h"
#include "platform/raster/surface.h"
#include "saver/core/background_picture.h"
#include "saver/core/gradient.h"
#include "saver/core/saver_fields.h"
#include "tests/bitmap/bmp_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

// RGB mode: the screen-size picture of the gradient, made whole (as the
// renderer and the client-drawn frames need it), at 1920x1080 and 3840x2160.
void BM_GradientPicture(benchmark::State& state)
{
    const auto pattern = int32_t(state.range(0));
    const auto width = int32_t(state.range(1));
    const auto height = int32_t(state.range(2));
    for (auto _ : state) {
        SaverFields f;
        f.ImageMode = modes::Rgb;
        CreatePictures(f, width, height);
        PaintBackgroundGradient(f, pattern);
        benchmark::DoNotOptimize(f.BackBitmap->surface().data());
    }
}
BENCHMARK(BM_GradientPicture)
    ->ArgNames({ "pattern", "width", "height" })
    ->ArgsProduct({ { 0, 1, 2, 3, 4 }, { Width }, { Height } })
    ->Args({ 0, 3840, 2160 })
    ->Args({ 3, 3840, 2160 })
    ->Unit(benchmark::kMillisecond);

// What the saver makes of the gradient where the window system builds the
// picture from its line: that line alone.
void BM_GradientTile(benchmark::State& state)
{
    const auto pattern = int32_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(GradientTile(pattern, 3840, 2160).data());
}
BENCHMARK(BM_GradientTile)->ArgName("pattern")->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

// The gradient alone, painted over an existing picture.
void BM_PaintGradient(benchmark::State& state)
{
    platform::Surface picture(Width, Height);
    for (auto _ : state) {
        PaintGradient(picture, int32_t(state.range(0)));
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(BM_PaintGradient)->ArgName("pattern")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

std::string writeBmpFile(int32_t width, int32_t height)
{
    platform::Surface s(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            s.setPixel(x, y, 0xFF000000u | uint32_t(x * 255 / width) << 16 | uint32_t(y * 255 / height) << 8 | 0x40);
    std::string path = (std::filesystem::temp_directory_path()
        / ("lumero_bench_" + std::to_string(width) + "x" + std::to_string(height) + ".bmp"))
                           .string();
    std::vector<uint8_t> bytes = bmptest::EncodeBmp(s, { 24, 0, false, false });
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// BMP mode, every step: the early load, the screen-size picture, the main
// load and the stretch. Arguments: the file's width and height (24 bits).
void BM_StretchedBmpPicture(benchmark::State& state)
{
    std::string path = writeBmpFile(int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state) {
        SaverFields f;
        f.ImageMode = modes::Bmp;
        f.BackBmpPath = path;
        EarlyLoadBackground(f);
        CreatePictures(f, Width, Height);
        LoadBackgroundFile(f);
        benchmark::DoNotOptimize(f.BackBitmap->surface().data());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_StretchedBmpPicture)
    ->ArgNames({ "fileWidth", "fileHeight" })
    ->Args({ 800, 600 })
    ->Args({ 2560, 1440 })
    ->Unit(benchmark::kMillisecond);

// SCREEN mode: the window layer copies the screen; a copy of a screen-size
// surface stands in for it here.
void BM_SnapshotStandIn(benchmark::State& state)
{
    platform::Surface screen(Width, Height, 0xFF336699);
    for (auto _ : state) {
        platform::Surface shot = screen.clone();
        benchmark::DoNotOptimize(shot.data());
    }
}
BENCHMARK(BM_SnapshotStandIn)->Unit(benchmark::kMillisecond);

} // namespace
