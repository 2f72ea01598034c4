/*
 * Picks how frames reach the saver window and forwards every drawing call to that choice. The
 * constructor tries the server-side X11Presenter when the window's visual takes our pixels as they
 * are, and falls back to the converting presenter when that is not possible or create returns
 * nothing; it throws if neither exists. takeScreenPicture snapshots the screen only the first
 * time; later full-screen calls just refit the picture. whileExposed marks exposure handling so
 * paintBlack can skip repainting what the server already cleared.
 */
#include "platform/x11/x11_window_frames.h"

#include "platform/error.h"
#include "platform/raster/surface.h"
#include "platform/x11/hosted_snapshot.h"
#include "platform/x11/screen_snapshot.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_converting_presenter.h"
#include "platform/x11/x11_presenter.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/x11_windows.h"

#include <optional>

namespace platform {

using namespace platform::x11;

X11WindowFrames::X11WindowFrames(const X11Window& window, std::function<void()> beforeFrame)
    : m_beforeFrame(std::move(beforeFrame))
{
    if (window.ownPixels())
        m_x11 = X11Presenter::create(uint32_t(window.id()), FramePathFromEnvironment());
    if (!m_x11)
        m_converting = CreateX11ConvertingPresenter(uint32_t(window.id()));
    if (!m_x11 && !m_converting)
        throw PlatformError(CreateWindowFailedText);
}

X11WindowFrames::~X11WindowFrames() = default;

void X11WindowFrames::takeScreenPicture(const SaverWindowPlace& place, bool miniature)
{
    const bool hosted = place.kind == SaverWindowPlace::Kind::Hosted;
    // Once the saver covers the screen, a new snapshot would capture the saver itself, so after a
    // resize only the first picture is refitted.
    if (place.kind == SaverWindowPlace::Kind::FullScreen && m_screenTaken) {
        // The screen shows the saver now.
        if (m_x11)
            m_x11->fitPictureTo(ScreenWidth(), ScreenHeight());
        else
            m_converting->fitPictureTo(ScreenWidth(), ScreenHeight());
        return;
    }
    m_screenTaken = true;
    std::optional<SnapshotSource> source;
    if (hosted)
        source = HostedSnapshotSource(place.host, miniature);
    else
        source = SnapshotSource { uint32_t(DefaultRootWindow(X11Connection::display())),
            TRect { 0, 0, ScreenWidth(), ScreenHeight() }, nullptr };
    // A hosted source can be absent; the window then gets an empty picture.
    if (!source) {
        setPicture(Surface());
    } else if (m_x11) {
        m_x11->setPictureFromDrawable(source->drawable, source->rect);
    } else {
        // The converting presenter needs the pixels in memory; a failed snapshot becomes an empty
        // picture.
        std::unique_ptr<Surface> shot = SnapshotDrawable(source->drawable, source->rect);
        setPicture(shot ? std::move(*shot) : Surface());
    }
}

void X11WindowFrames::setPicture(Surface picture) { active().setPicture(std::move(picture)); }

void X11WindowFrames::setTiledPicture(const Surface& tile, int32_t width, int32_t height)
{
    active().setTiledPicture(tile, width, height);
}

void X11WindowFrames::paintBlack(const TRect& rect)
{
    // Only the presenter's memory of the last frame is out of date.
    if (m_clearedByServer && m_x11)
        m_x11->clearedBlack(rect);
    else
        active().paintBlack(rect);
}

void X11WindowFrames::whileExposed(bool serverCleared, const std::function<void()>& handle)
{
    m_clearedByServer = serverCleared;
    handle();
    // Reset after the handler, so later paintBlack calls paint for real.
    m_clearedByServer = false;
}

void X11WindowFrames::present(const Frame& frame)
{
    m_beforeFrame();
    active().present(frame);
}

// The constructor guarantees one presenter exists; m_x11 wins when set.
FramePresenter& X11WindowFrames::active() { return m_x11 ? static_cast<FramePresenter&>(*m_x11) : *m_converting; }

} // namespace platform
