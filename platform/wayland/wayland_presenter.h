#pragma once

#include "platform/raster/software_presenter.h"
#include "platform/wayland/overlay_surface.h"
#include "platform/wayland/shm_buffer.h"

#include <array>
#include <memory>
#include <vector>

namespace platform::wayland {

// The saver's frames on Wayland: drawn in memory by the software presenter
// (the canvas, the size of the whole output layout times the scale, its
// pixels per logical pixel), and each output's part
// of what changed copied into a shared buffer of that output's surface, which
// is attached with exactly that damage. Each output has two buffers, so that
// a buffer the compositor still reads is never written; when it holds both,
// the changes wait for the first one it gives back. They also wait until the
// compositor has drawn the output's last commit (its frame callback): an
// output it does not draw (hidden, asleep) gets no frames meanwhile. The
// buffers hold the scale's pixels per logical pixel of their surface, which
// the compositor is told (the surface's buffer scale).
class WaylandPresenter : public FramePresenter {
public:
    explicit WaylandPresenter(wl_shm* shm, int32_t scale = 1);
    ~WaylandPresenter() override;
    WaylandPresenter(const WaylandPresenter&) = delete;
    WaylandPresenter& operator=(const WaylandPresenter&) = delete;

    void setPicture(Surface picture) override;
    void paintBlack(const TRect& rect) override;
    void present(const Frame& frame) override;

    // The canvas's size, all black.
    void resize(int32_t width, int32_t height);

    // The overlay shows the canvas's part whose top left corner is `offset`,
    // from its first configure on; it must outlive its removal.
    void addOutput(OverlaySurface& overlay, TPoint offset);
    void removeOutput(const OverlaySurface& overlay);

    // Commits every output's changes not yet sent, where a buffer is free and
    // the surface configured.
    void flush();

    // Whether every output has shown a buffer of ours.
    bool shownEverywhere() const;

    const Surface& canvas() const { return m_canvas.canvas(); }

    struct Output; // one output's buffers and pending changes

private:
    void changed(const TRect& rect);
    void changedEverywhere();

    wl_shm* m_shm;
    int32_t m_scale;
    SoftwarePresenter m_canvas;
    std::vector<std::unique_ptr<Output>> m_outputs;
};

} // namespace platform::wayland
