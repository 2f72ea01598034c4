#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What lumero32-render is asked to draw.
struct RenderOptions {
    int32_t screenWidth = 640;
    int32_t screenHeight = 400;
    int32_t spotSize = 100;
    int32_t imageMode = 2; // modes::Screen (saver/core/saver_fields.h), as the settings file stores it
    std::string bmpPath;
    std::optional<int32_t> pattern; // none: chosen by the clock, as the saver does
    std::string snapshotPath; // empty: a drawn desktop
    int32_t actionMode = 0; // modes::Cross or modes::Reflection
    int32_t frames = 200;
    int32_t sheetColumns = 0; // 0: no contact sheet, only the last frame
    int32_t sheetRows = 0;
    std::string outputPath = "render.png";
};

// The usage text.
std::string RenderUsage();

// Reads the command line. Throws std::invalid_argument with a message naming
// the option that is wrong.
RenderOptions ParseRenderOptions(int argc, const char* const* argv);
