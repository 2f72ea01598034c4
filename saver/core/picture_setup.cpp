/*
 * Builds the spots' picture in the saver window's creation order, choosing an RGB pattern when
 * none is given, then moves the finished picture out of the fields so the caller owns it.
 */
#include "saver/core/picture_setup.h"

#include "common/random.h"
#include "platform/bitmap/bitmap.h"
#include "saver/core/background_picture.h"
#include "saver/core/gradient.h"

namespace {

int32_t choosePattern(const PictureChoices& choices)
{
    if (choices.pattern)
        return *choices.pattern;
    SeedFromClock();
    return RandomBelow(GradientPatternCount);
}

} // namespace

std::optional<platform::Surface> PrepareSpotPicture(
    SaverFields& f, int32_t width, int32_t height, const PictureChoices& choices)
{
    EarlyLoadBackground(f);
    CreatePictures(f, width, height);
    if (f.ImageMode == modes::Screen) {
        // Taken before anything of ours shows, so it is the screen as the user
        // left it.
        std::optional<platform::Surface> screen = choices.snapshot ? choices.snapshot() : platform::Surface();
        // A snapshot that gives nothing ends the set-up before the background file is loaded;
        // ScreenShot stays unset.
        if (!screen)
            return std::nullopt;
        f.ScreenShot = std::make_unique<platform::Surface>(std::move(*screen));
    }
    LoadBackgroundFile(f);
    if (f.ImageMode == modes::Rgb && choices.tiled) {
        choices.tiled(GradientTile(choosePattern(choices), width, height), width, height);
        return std::nullopt;
    }
    if (f.ImageMode == modes::Rgb)
        PaintBackgroundGradient(f, choosePattern(choices));
    return TakeSpotPicture(f);
}

const platform::Surface* SpotPicture(const SaverFields& f)
{
    switch (f.ImageMode) {
    case modes::Rgb:
    case modes::Bmp:
        return f.BackBitmap ? &f.BackBitmap->surface() : nullptr;
    case modes::Screen:
        return f.ScreenShot.get();
    default:
        return nullptr;
    }
}

platform::Surface TakeSpotPicture(SaverFields& f)
{
    platform::Surface taken;
    if (const platform::Surface* picture = SpotPicture(f))
        std::swap(taken, *const_cast<platform::Surface*>(picture)); // the fields are ours to change
    return taken;
}
