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

// The largest output scale of the layout, at least 1: the canvas's pixels
// per logical pixel, so that the outputs of that scale show it pixel for
// pixel (those of a lower scale are scaled down by the compositor).
int32_t LayoutScale(const OutputLayout& layout);

// Where `logical` lies on a canvas whose top left corner is the layout's
// `origin` and which holds `scale` pixels per logical pixel.
TRect OnCanvas(const TRect& logical, TPoint origin, int32_t scale);

// What one output showed, at whatever size its buffer had.
struct OutputPicture {
    OutputPlace place;
    Surface pixels;
};

// One picture of the layout's bounds at `scale` pixels per logical pixel,
// its top left corner at the bounds' top left: each output's picture brought
// to the output's logical size times `scale` (nearest pixel: a picture that
// holds more pixels keeps one of each block, one that holds fewer repeats
// them; an output of that scale is copied as it is) and put at its place.
// Where no output lies the picture is black; where outputs overlap, the later
// one shows.
Surface ComposeLayoutPicture(const std::vector<OutputPicture>& pictures, int32_t scale = 1);

} // namespace platform
