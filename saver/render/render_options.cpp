/*
 * Turns lumero32-render's command line into a RenderOptions and supplies its usage text. Each
 * option takes exactly the next argument as its value, and numbers go through parseInt, which
 * takes only whole decimal text inside a range given per option. Every failure throws
 * std::invalid_argument naming the option, which main turns into exit code 2 with the usage. After
 * all options are read, the width and height are checked together against the surface size limit.
 */
#include "saver/render/render_options.h"

#include "platform/raster/surface.h"
#include "saver/core/saver_fields.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

namespace {

// from_chars must consume the whole text, so "12px", " 12", "+12" or an empty value fail. The
// value is read as int64_t, and the final narrowing to int32_t is exact because every caller's
// range lies within int32_t.
int32_t parseInt(std::string_view option, std::string_view text, int64_t low, int64_t high)
{
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw std::invalid_argument(std::string(option) + ": expected a whole number from " + std::to_string(low)
            + " to " + std::to_string(high) + ", got \"" + std::string(text) + "\"");
    return int32_t(value);
}

void parseSheet(std::string_view text, RenderOptions& o)
{
    // The text is split at the first 'x': "4x3" gives 4 columns and 3 rows, while "4x3x2" fails
    // because "3x2" is not a whole number; each side must be 1 to 16.
    size_t x = text.find('x');
    if (x == std::string_view::npos)
        throw std::invalid_argument("--sheet: expected COLUMNSxROWS, got \"" + std::string(text) + "\"");
    o.sheetColumns = parseInt("--sheet", text.substr(0, x), 1, 16);
    o.sheetRows = parseInt("--sheet", text.substr(x + 1), 1, 16);
}

} // namespace

std::string RenderUsage()
{
    return "usage: lumero32-render [options]\n"
           "Runs the saver's frames in memory, without a display, and writes a PNG.\n"
           "  --width N, --height N   screen size in pixels (default 640 x 400)\n"
           "  --size N                spot size in pixels (default 100)\n"
           "  --mode rgb|bmp|screen   background picture (default screen)\n"
           "  --bmp FILE              the BMP file of bmp mode\n"
           "  --pattern 0-4|clock     the gradient of rgb mode (default clock, as the saver)\n"
           "  --snapshot FILE         a picture file standing in for the screen in screen mode\n"
           "                          (default: a drawn desktop)\n"
           "  --action cross|reflection  what the spots do when they meet (default cross)\n"
           "  --frames N              frames to run (default 200)\n"
           "  --sheet CxR             write C x R frames spread over the run, tiled, instead\n"
           "                          of the last frame alone\n"
           "  --out FILE              the PNG to write (default render.png)\n";
}

RenderOptions ParseRenderOptions(int argc, const char* const* argv)
{
    RenderOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view option = argv[i];
        // Every option needs a value, so a trailing word, even an unknown one, reports "unknown
        // option or missing value" before its name is checked.
        if (i + 1 >= argc)
            throw std::invalid_argument(std::string(option) + ": unknown option or missing value");
        // i is advanced past the value here, so the loop's own ++i lands on the next option.
        std::string_view value = argv[++i];
        if (option == "--width")
            o.screenWidth = parseInt(option, value, 1, 1 << 16);
        else if (option == "--height")
            o.screenHeight = parseInt(option, value, 1, 1 << 16);
        else if (option == "--size")
            o.spotSize = parseInt(option, value, INT32_MIN, INT32_MAX);
        else if (option == "--mode") {
            if (value == "rgb")
                o.imageMode = modes::Rgb;
            else if (value == "bmp")
                o.imageMode = modes::Bmp;
            else if (value == "screen")
                o.imageMode = modes::Screen;
            else
                throw std::invalid_argument("--mode: expected rgb, bmp or screen");
        } else if (option == "--bmp")
            o.bmpPath = value;
        else if (option == "--pattern")
            o.pattern = value == "clock" ? std::nullopt : std::optional(parseInt(option, value, 0, 4));
        else if (option == "--snapshot")
            o.snapshotPath = value;
        else if (option == "--action") {
            // The value is checked before it is mapped, so a misspelt action is an error and not
            // read as Reflection.
            if (value != "cross" && value != "reflection")
                throw std::invalid_argument("--action: expected cross or reflection");
            o.actionMode = value == "cross" ? modes::Cross : modes::Reflection;
        } else if (option == "--frames")
            o.frames = parseInt(option, value, 0, 10'000'000);
        else if (option == "--sheet")
            parseSheet(value, o);
        else if (option == "--out")
            o.outputPath = value;
        else
            throw std::invalid_argument(std::string(option) + ": unknown option");
    }
    // Each side alone may be up to 65536, so the pair is checked together here, making an
    // oversized screen a usage error rather than a failure when the surface is made.
    if (!platform::SurfaceSizeAllowed(o.screenWidth, o.screenHeight))
        throw std::invalid_argument("--width, --height: the screen is too large");
    return o;
}
