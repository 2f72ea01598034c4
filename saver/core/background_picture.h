#pragma once

#include "saver/core/saver_fields.h"

#include <cstdint>

// The steps of the saver window's creation that build the background picture
// without a display. Each raises PlatformError with the text the user sees;
// the window's creation stops at the step that raised. The steps that do not
// apply to the current ImageMode do nothing; PrepareSpotPicture
// (picture_setup.h) runs them in their order:
//
//   EarlyLoadBackground, CreatePictures, (snapshot or) LoadBackgroundFile,
//   and in RGB mode, after choosing the pattern, PaintBackgroundGradient.
//
// ImageMode 0 is RGB, 1 BMP and 2 SCREEN.

// BMP mode with a path: a first reading of the file into a bitmap of its own,
// released again. Its only effect is that a file which cannot be read fails
// here, before any picture exists. (Its picture would be drawn on the hidden
// window, which the first paint covers in black, so it is not drawn at all.)
void EarlyLoadBackground(const SaverFields& fields);

// FileBitmap empty; BackBitmap white, screenWidth x screenHeight. Raises the
// out-of-resources error when that image cannot be made. In SCREEN mode the
// spots show the snapshot and nothing reads BackBitmap; in RGB mode the
// gradient is drawn over all of it: there it takes the size and the same
// check of its memory, but holds no pixels until PaintBackgroundGradient.
void CreatePictures(SaverFields& fields, int32_t screenWidth, int32_t screenHeight);

// BMP mode with a path: the file stretched over the whole of BackBitmap
// without keeping its proportions, read a row at a time straight onto it;
// FileBitmap takes the file's size and palette. A file of length 0
// loads as an empty picture and BackBitmap stays white.
void LoadBackgroundFile(SaverFields& fields);

// RGB mode: the gradient `pattern` over the whole of BackBitmap (white for a
// pattern outside 0 ... 4).
void PaintBackgroundGradient(SaverFields& fields, int32_t pattern);
