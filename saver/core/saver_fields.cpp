/*
 * Defaulted special members are defined here, where Surface and TBitmap are complete types for the
 * unique_ptr fields.
 */
#include "saver/core/saver_fields.h"

#include "platform/bitmap/bitmap.h"
#include "platform/raster/surface.h"

SaverFields::SaverFields() = default;
SaverFields::~SaverFields() = default;
