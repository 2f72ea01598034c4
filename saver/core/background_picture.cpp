#include "saver/core/background_picture.h"

#include "platform/bitmap/bitmap.h"
#include "saver/core/gradient.h"

#include <memory>

namespace {

bool hasFile(const SaverFields& f) { return f.ImageMode == modes::Bmp && !f.BackBmpPath.empty(); }

} // namespace

void EarlyLoadBackground(const SaverFields& f)
{
    if (!hasFile(f))
        return;
    // Read and checked whole, but drawn nowhere: nothing of its size is held.
    platform::TBitmap temporary;
    platform::Surface nowhere;
    temporary.loadStretchedFromFile(f.BackBmpPath, nowhere);
}

void CreatePictures(SaverFields& f, int32_t screenWidth, int32_t screenHeight)
{
    f.FileBitmap = std::make_unique<platform::TBitmap>();
    f.BackBitmap = std::make_unique<platform::TBitmap>();
    // The snapshot, or the gradient, which is made whole in one go once its
    // pattern is known, covers every pixel: no white picture first.
    if (f.ImageMode == modes::Screen || f.ImageMode == modes::Rgb) {
        f.BackBitmap->claimSize(screenWidth, screenHeight);
        return;
    }
    f.BackBitmap->SetWidth(screenWidth);
    f.BackBitmap->SetHeight(screenHeight);
}

void LoadBackgroundFile(SaverFields& f)
{
    if (!hasFile(f) || !f.FileBitmap || !f.BackBitmap)
        return;
    // The file's rows go straight onto the screen-size picture as they are
    // read, so a file that claims a huge picture costs no more memory than
    // the screen. FileBitmap keeps the file's size and palette, not its pixels.
    f.FileBitmap->loadStretchedFromFile(f.BackBmpPath, f.BackBitmap->surface());
    platform::SelectPalette(f.BackBitmap->surface(), f.FileBitmap->Palette(), true);
}

void PaintBackgroundGradient(SaverFields& f, int32_t pattern)
{
    if (f.ImageMode != modes::Rgb || !f.BackBitmap)
        return;
    f.BackBitmap->surface() = GradientPicture(pattern, f.BackBitmap->Width(), f.BackBitmap->Height());
}
