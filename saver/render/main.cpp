// lumero32-render: the saver's frames without a display, written as PNG.

#include "platform/bitmap/image_file.h"
#include "platform/error.h"
#include "saver/render/render_options.h"
#include "saver/render/render_session.h"

#include <cstdio>
#include <stdexcept>
#include <string_view>

// Help is checked only as the first argument and before parsing, because ParseRenderOptions pairs
// every option with a following value and would reject a lone --help.
int main(int argc, char** argv)
{
    if (argc > 1 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(RenderUsage().c_str(), stdout);
        return 0;
    }
    try {
        RenderOptions options = ParseRenderOptions(argc, argv);
        platform::Surface image = RenderFrames(options);
        platform::SavePng(image, options.outputPath);
        return 0;
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "lumero32-render: %s\n%s", e.what(), RenderUsage().c_str());
        return 2;
    } catch (const PlatformError& e) {
        std::fprintf(stderr, "lumero32-render: %s\n", e.what());
        return 1;
    } catch (const std::length_error&) {
        std::fprintf(stderr, "lumero32-render: the picture would be too large\n");
        return 1;
    }
}
