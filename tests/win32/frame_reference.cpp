// What the saver shows after each of its first frames, drawn by the portable
// core in memory, for the end-to-end tests under Wine to compare screenshots
// with. Writes frame n as <out>-<n>.ppm (binary PPM, as ImageMagick writes
// it), n = 1 ... frames.
//
//   frame_reference SCREEN_W SCREEN_H WINDOW_W WINDOW_H FRAMES OUT MODE [ARG]
//     MODE rgb with ARG the gradient pattern (0 ... 4),
//          bmp with ARG the BMP file,
//          screen with ARG a PPM picture of the screen.
// The spots are placed and the picture is made at the screen's size; the
// window (a preview's host) may be smaller.

#include "platform/error.h"
#include "platform/raster/software_presenter.h"
#include "platform/raster/surface.h"
#include "saver/core/frame_drawing.h"
#include "saver/core/offline_frame_host.h"
#include "saver/core/picture_setup.h"
#include "saver/core/spot_motion.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

void writePpm(const platform::Surface& s, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << s.width() << " " << s.height() << "\n255\n";
    std::vector<char> row(size_t(s.width()) * 3);
    for (int32_t y = 0; y < s.height(); ++y) {
        for (int32_t x = 0; x < s.width(); ++x) {
            uint32_t p = s.pixel(x, y);
            row[size_t(x) * 3] = char((p >> 16) & 0xFF);
            row[size_t(x) * 3 + 1] = char((p >> 8) & 0xFF);
            row[size_t(x) * 3 + 2] = char(p & 0xFF);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
}

// A binary PPM of 8-bit samples, without comments.
platform::Surface readPpm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || width <= 0 || height <= 0)
        throw PlatformError("not a PPM picture: " + path);
    platform::Surface picture(width, height);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        in.read(reinterpret_cast<char*>(row.data()), std::streamsize(row.size()));
        for (int x = 0; x < width; ++x)
            picture.setPixel(
                x, y, 0xFF000000u | (uint32_t(row[x * 3]) << 16) | (uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2]);
    }
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 8) {
        std::fprintf(stderr, "usage: frame_reference SCREEN_W SCREEN_H WINDOW_W WINDOW_H FRAMES OUT MODE [ARG]\n");
        return 2;
    }
    const int32_t screenW = std::atoi(argv[1]), screenH = std::atoi(argv[2]);
    const int32_t windowW = std::atoi(argv[3]), windowH = std::atoi(argv[4]);
    const int frames = std::atoi(argv[5]);
    const std::string out = argv[6], mode = argv[7], arg = argc > 8 ? argv[8] : "";
    try {
        SaverFields f;
        f.SpotSize = 100;
        f.ImageMode = mode == "rgb" ? 0 : mode == "bmp" ? 1 : 2;
        if (mode == "bmp")
            f.BackBmpPath = arg;
        PlaceSpots(f, screenW, screenH);
        PictureChoices choices;
        choices.pattern = mode == "rgb" ? std::atoi(arg.c_str()) : 0;
        choices.snapshot = [&] { return std::optional(readPpm(arg)); };
        platform::SoftwarePresenter presenter;
        presenter.setPicture(*PrepareSpotPicture(f, screenW, screenH, choices));
        StartSteps(f);

        presenter.resize(windowW, windowH);
        OfflineFrameHost host(windowW, windowH);
        FrameDrawing drawing(f, host, presenter);
        for (int frame = 1; frame <= frames; ++frame) {
            bool done = true;
            RunFrame(f, host, drawing, done);
            writePpm(presenter.canvas(), out + "-" + std::to_string(frame) + ".ppm");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "frame_reference: %s\n", error.what());
        return 1;
    }
    return 0;
}
