#pragma once

#include "common/types.h"
#include "platform/raster/surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One output of the desktop: where it lies in the compositor's layout, in
// logical pixels (the coordinates the pointer moves in and the spots will move
// over), and how many buffer pixels one logical pixel holds across.
struct OutputPlace {
    uint32_t id = 0; // the compositor's name for the output's global
    std::string name; // the connector, e.g. "DP-1"
    TRect logical;
    int32_t scale = 1;

    friend bool operator==(const OutputPlace&, const OutputPlace&) = default;
};

// Outputs in the order the compositor announced them.
using OutputLayout = std::vector<OutputPlace>;

// The smallest rectangle that holds every output; empty for no output.
TRect LayoutBounds(const OutputLayout& layout);

// What one output showed, at whatever size its buffer had.
struct OutputPicture {
    OutputPlace place;
    Surface pixels;
};

// One picture of the layout's bounds, its top left corner at the bounds' top
// left: each output's picture brought to the output's logical size (a scaled
// output's buffer holds more pixels than its logical size: one of each block
// is kept) and put at its place. Where no output lies the picture is black;
// where outputs overlap, the later one shows.
Surface ComposeLayoutPicture(const std::vector<OutputPicture>& pictures);

} // namespace platform
