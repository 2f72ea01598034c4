#include "saver/core/background_picture.h"

#include "platform/bitmap/bitmap.h"
#include "platform/raster/stretch.h"
#include "saver/core/gradient.h"

#include <memory>

namespace {

constexpr int32_t kRgbMode = 0;
constexpr int32_t kBmpMode = 1;

bool hasFile(const SaverFields& f) { return f.ImageMode == kBmpMode && !f.BackBmpPath.empty(); }

} // namespace

void EarlyLoadBackground(const SaverFields& f)
{
    if (!hasFile(f))
        return;
    platform::TBitmap temporary;
    temporary.LoadFromFile(f.BackBmpPath);
}

void CreatePictures(SaverFields& f, int32_t screenWidth, int32_t screenHeight)
{
    f.FileBitmap = std::make_unique<platform::TBitmap>();
    f.BackBitmap = std::make_unique<platform::TBitmap>();
    f.BackBitmap->SetWidth(screenWidth);
    f.BackBitmap->SetHeight(screenHeight);
}

void LoadBackgroundFile(SaverFields& f)
{
    if (!hasFile(f) || !f.FileBitmap || !f.BackBitmap)
        return;
    f.FileBitmap->LoadFromFile(f.BackBmpPath);
    platform::SelectPalette(f.BackBitmap->surface(), f.FileBitmap->Palette(), true);
    platform::StretchSurface(f.BackBitmap->surface(), f.FileBitmap->surface());
}

void PaintBackgroundGradient(SaverFields& f, int32_t pattern)
{
    if (f.ImageMode != kRgbMode || !f.BackBitmap)
        return;
    PaintGradient(f.BackBitmap->surface(), pattern);
}
