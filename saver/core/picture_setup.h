#pragma once

#include "platform/raster/surface.h"
#include "saver/core/saver_fields.h"

#include <cstdint>
#include <functional>
#include <optional>

// What differs between the programs that make the spots' picture: the saver
// window, the renderer, the reference frames of the tests and the benchmarks.
struct PictureChoices {
    // The RGB mode's gradient; none picks one of the patterns at random, the
    // generator seeded from the clock first, as the saver does.
    std::optional<int32_t> pattern;
    // SCREEN mode: the picture of the screen as it is now. Nothing when the
    // caller's presenter has taken the screen itself (the saver window's does,
    // so that a display server can keep it); an empty surface for a screen
    // that could not be read, which leaves the spots black.
    std::function<std::optional<platform::Surface>()> snapshot;
    // RGB mode: where the gradient goes as the line that repeats over the
    // picture (GradientTile), for a presenter that builds the picture from it
    // itself; then no picture is made here. Nothing makes the whole picture.
    std::function<void(platform::Surface tile, int32_t width, int32_t height)> tiled;
};

// The set-up of the spots' picture for a screen of this size, in the order of
// the saver window's creation: EarlyLoadBackground, CreatePictures, the
// snapshot or LoadBackgroundFile (the file stretched over the picture), and in
// RGB mode the gradient. Each step raises PlatformError with the text the user
// sees, and the set-up stops there.
//
// Returns the picture, taken out of the fields (see TakeSpotPicture): its
// owner from now on is the presenter it is handed to. Nothing when the
// snapshot function gave nothing, or the gradient went to `tiled`.
std::optional<platform::Surface> PrepareSpotPicture(
    SaverFields& fields, int32_t width, int32_t height, const PictureChoices& choices);

// The picture that the spots show: BackBitmap's pixels in RGB and BMP mode,
// the snapshot in SCREEN mode. Any other ImageMode (only a hand-edited
// settings file gives one) has none, and nullptr is returned: the spots then
// stay black while their bands are painted as usual.
const platform::Surface* SpotPicture(const SaverFields& fields);

// Moves the spots' picture out of the fields; an empty surface when there is
// none. BackBitmap's surface or the snapshot is left empty.
platform::Surface TakeSpotPicture(SaverFields& fields);
