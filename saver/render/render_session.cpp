/*
 * Runs the saver's frame code without a display. RenderFrames fills SaverFields from the options,
 * places the spots, prepares the background picture and starts the steps, then runs each frame
 * through FrameDrawing onto a SoftwarePresenter canvas with an OfflineFrameHost. The result is
 * either a copy of the final canvas or a contact sheet, where copies of the canvas at evenly
 * spread frames are tiled in a grid with grey gutters.
 */
#include "saver/render/render_session.h"

#include "platform/bitmap/image_file.h"
#include "platform/raster/software_presenter.h"
#include "saver/core/frame_drawing.h"
#include "saver/core/offline_frame_host.h"
#include "saver/core/picture_setup.h"
#include "saver/core/spot_motion.h"
#include "saver/render/synthetic_desktop.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t Gutter = 4;
constexpr uint32_t GutterPixel = 0xFF808080;

PictureChoices choicesOf(const RenderOptions& o)
{
    PictureChoices choices;
    choices.pattern = o.pattern;
    // The lambda holds o by reference; the choices are passed as a temporary to PrepareSpotPicture
    // while the options are alive.
    choices.snapshot = [&o]() -> std::optional<platform::Surface> {
        return o.snapshotPath.empty() ? DrawSyntheticDesktop(o.screenWidth, o.screenHeight)
                                      : platform::LoadPictureFile(o.snapshotPath);
    };
    return choices;
}

void placeTile(platform::Surface& sheet, const platform::Surface& frame, int32_t index, int32_t columns)
{
    // With 3 columns and 640x400 frames, tile 4 is column 1, row 1: left 4 + 644 = 648, top 4 +
    // 404 = 408.
    int32_t left = Gutter + (index % columns) * (frame.width() + Gutter);
    int32_t top = Gutter + (index / columns) * (frame.height() + Gutter);
    for (int32_t y = 0; y < frame.height(); ++y)
        std::copy(frame.row(y), frame.row(y) + frame.width(), sheet.row(top + y) + left);
}

} // namespace

platform::Surface RenderFrames(const RenderOptions& o)
{
    SaverFields f;
    f.SpotSize = o.spotSize;
    f.ActionMode = o.actionMode;
    f.ImageMode = o.imageMode;
    f.BackBmpPath = o.bmpPath;
    PlaceSpots(f, o.screenWidth, o.screenHeight);
    platform::SoftwarePresenter presenter;
    // When PrepareSpotPicture gives no picture, an empty Surface is set instead.
    presenter.setPicture(
        PrepareSpotPicture(f, o.screenWidth, o.screenHeight, choicesOf(o)).value_or(platform::Surface()));
    StartSteps(f);

    presenter.resize(o.screenWidth, o.screenHeight);
    // window refers to the live canvas, so each placeTile copies whatever frame was drawn last.
    const platform::Surface& window = presenter.canvas();
    OfflineFrameHost host(o.screenWidth, o.screenHeight);
    FrameDrawing drawing(f, host, presenter);

    const int32_t tiles = o.sheetColumns * o.sheetRows;
    platform::Surface sheet;
    if (tiles > 0) {
        sheet = platform::Surface(Gutter + o.sheetColumns * (o.screenWidth + Gutter),
            Gutter + o.sheetRows * (o.screenHeight + Gutter), GutterPixel);
    }
    int32_t nextTile = 0;
    // With 200 frames and 4 tiles, tiles go out after frames 50, 100, 150 and 200; the products
    // are 64-bit because 10,000,000 frames times 256 tiles exceeds int32_t.
    for (int32_t frame = 1; frame <= o.frames; ++frame) {
        bool done = true;
        RunFrame(f, host, drawing, done);
        // Tile k shows the frame (k + 1) / tiles of the way through the run.
        while (nextTile < tiles && int64_t(nextTile + 1) * o.frames <= int64_t(frame) * tiles)
            placeTile(sheet, window, nextTile++, o.sheetColumns);
    }
    // This places tiles only when frames is 0, since the last frame otherwise satisfies the loop's
    // test for every remaining tile; those tiles show the canvas before any frame ran.
    while (nextTile < tiles)
        placeTile(sheet, window, nextTile++, o.sheetColumns);
    return tiles > 0 ? std::move(sheet) : window.clone();
}
