#pragma once

#include "platform/raster/frame_presenter.h"
#include "platform/raster/surface.h"
#include "platform/wayland/overlay_surface.h"
#include "platform/wayland/shm_buffer.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::wayland {

// What of the compositor the presenter can use beyond shared memory; any of
// them may be missing.
struct LayerGlobals {
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_single_pixel_buffer_manager_v1* singlePixel = nullptr;
};

// The saver's frames on Wayland. The window always shows black with the
// picture through each spot's circle (the frame's black rectangles paint
// the rest of the last frame over), so the presenter keeps the picture and
// the spots' places, and nothing of the screen's size beside the picture.
//
// Where the compositor offers subsurfaces and viewports, each output's
// surface shows a black buffer of a few pixels (one, where the compositor
// makes single-pixel buffers) stretched over it, and each spot is a
// subsurface of it holding its square as the window shows it (the picture
// through the circles, black around them; transparent instead of black
// where the square crosses the output's edge) in one of two spot-sized
// buffers, moved by its position. Elsewhere each output
// has two buffers of its size, and each frame's changed rectangles are drawn
// straight into the one committed, with exactly that damage; a buffer is
// brought up to date with what it missed before it goes out.
//
// Either way a buffer the compositor still reads is never written: when it
// holds both, the changes wait for the first it gives back. They also wait
// until the compositor has drawn the output's last commit (its frame
// callback): an output it does not draw (hidden, asleep) gets no frames
// meanwhile. The buffers hold the scale's pixels per logical pixel of their
// surface, which the compositor is told (the surface's buffer scale).
class WaylandPresenter : public FramePresenter {
public:
    WaylandPresenter(wl_shm* shm, int32_t scale = 1, LayerGlobals layers = {});
    ~WaylandPresenter() override;
    WaylandPresenter(const WaylandPresenter&) = delete;
    WaylandPresenter& operator=(const WaylandPresenter&) = delete;

    void setPicture(Surface picture) override;
    void setTiledPicture(const Surface& tile, int32_t width, int32_t height) override;
    void paintBlack(const TRect& rect) override;
    void present(const Frame& frame) override;

    // The size of the area the spots move over (the layout's at the start,
    // times the scale); outputs beyond it show black.
    void resize(int32_t width, int32_t height);

    // The overlay shows the area's part whose top left corner is `offset`,
    // from its first configure on; it must outlive its removal.
    void addOutput(OverlaySurface& overlay, TPoint offset);
    void removeOutput(const OverlaySurface& overlay);

    // Commits every output's changes not yet sent, where a buffer is free and
    // the surface configured.
    void flush();

    // How many frames came and how many commits have gone out so far.
    uint64_t frames() const { return m_frames; }
    uint64_t commits() const { return m_commits; }

    // Whether every output has shown a buffer of ours.
    bool shownEverywhere() const;
    // Once the compositor has drawn a commit of ours on every output, when
    // the last of them was drawn, in the milliseconds of its frame callbacks.
    std::optional<uint32_t> drawnEverywhereAt() const;

    // Whether the spots are subsurfaces over a stretched black pixel.
    bool layered() const { return m_layers.compositor && m_layers.subcompositor && m_layers.viewporter; }

    struct Output; // one output's surfaces, buffers and pending changes

private:
    friend struct Output;
    void changed(const TRect& rect);
    // The circle of the spot moved: the pixels it uncovered and covered.
    void circleMoved(TPoint from, TPoint to);
    void changedEverywhere();
    // The window's pixels inside `part` (area pixels) now: black, and the
    // picture through every shown spot's circle. `to` is `part`'s top left
    // pixel, its rows `strideBytes` apart.
    void drawScene(const TRect& part, uint8_t* to, int64_t strideBytes);
    wl_buffer* ground(Output& output);
    // `count` of the picture's pixels from (x, y), inside it, to `to`.
    void copyPicture(uint32_t* to, int32_t x, int32_t y, int32_t count) const;
    // Sends the spots' new places and circles to the output's subsurfaces;
    // false when nothing went out (the buffers all held).
    bool sendSpots(Output& output);

    wl_shm* m_shm;
    int32_t m_scale;
    LayerGlobals m_layers;
    int32_t m_width = 0;
    int32_t m_height = 0;
    // The picture, or the tile that repeats over it.
    Surface m_picture;
    Surface m_tile;
    TPoint m_pictureSize;
    std::vector<TPoint> m_spots;
    std::vector<bool> m_spotShown; // false where black was painted over it since
    int32_t m_spotSize = 0;
    Owned<wl_buffer> m_singlePixel;
    std::vector<TRect> m_bands; // a circle's rows, reused
    std::vector<std::pair<int32_t, int32_t>> m_rows; // each row's run of a circle of m_rowsSize
    int32_t m_rowsSize = -1;
    std::vector<std::unique_ptr<Output>> m_outputs;
    uint64_t m_frames = 0;
    uint64_t m_commits = 0;
};

} // namespace platform::wayland
