#include "saver/Desktop.h"

#include "platform/bitmap/bitmap.h"
#include "platform/raster/frame_presenter.h"
#include "platform/raster/surface.h"
#include "platform/sound/sound.h"
#include "platform/ui/application.h"
#include "platform/ui/cursor.h"
#include "platform/ui/host_screen.h"
#include "platform/ui/tick_count.h"
#include "saver/core/frame_drawing.h"
#include "saver/core/picture_setup.h"
#include "saver/core/saver_settings.h"
#include "saver/frame_statistics.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <cstdio>
#include <optional>

namespace {

// The frame drawing, timed for the frame statistics: the first frame counts
// as shown once the window system has carried it out.
class MeasuredFrames : public FrameDrawingHooks {
public:
    MeasuredFrames(
        const SaverFields& fields, FrameHost& host, platform::SaverWindow& window, FrameStatistics* statistics)
        : m_window(window)
        , m_statistics(statistics)
        , m_drawing(fields, host, window.presenter())
    {
    }

    void prepareFrame() override
    {
        if (m_statistics)
            m_statistics->frameStarted();
        m_drawing.prepareFrame();
    }
    void Spot1Moved() override { m_drawing.Spot1Moved(); }
    void Spot2Moved() override { m_drawing.Spot2Moved(); }
    void drawSpots() override
    {
        m_drawing.drawSpots();
        if (m_statistics && !m_statistics->firstFrameShown()) {
            m_window.sync();
            m_statistics->setFirstFrameShown();
        }
    }

private:
    platform::SaverWindow& m_window;
    FrameStatistics* m_statistics;
    FrameDrawing m_drawing;
};

} // namespace

// Platform services that live exactly as long as the saver window.
struct TDesktopWindow::Platform {
    platform::Sound sound;
};

namespace {

} // namespace

TDesktopWindow::TDesktopWindow(std::string settingsPath, platform::SaverWindowPlace place, SettingsOverrides overrides)
    : m_settingsPath(std::move(settingsPath))
    , m_overrides(std::move(overrides))
    , m_window(platform::CreateSaverWindow(place, *this))
    , m_platform(std::make_unique<Platform>())
    , m_statistics(FrameStatistics::fromEnvironment())
    , m_place(place)
    , m_host(place.kind == platform::SaverWindowPlace::Kind::Hosted ? place.host : 0)
{
    try {
        FormCreate();
    } catch (const std::exception& error) {
        reportError(error);
    }
}

// The full-screen saver shows its error in the error box. A preview or a
// hosted saver draws inside another program's window (a settings pane that
// shows it every time it is selected, a daemon's window): a box there would
// stand over that program, so the error goes to standard error, where the
// host logs it, and the window stays black.
void TDesktopWindow::reportError(const std::exception& error) const
{
    if (!fullScreen()) {
        std::fprintf(stderr, "lumero32: %s.\n", error.what());
        return;
    }
    if (auto* app = platform::Application::instance())
        app->showException(error);
}

TDesktopWindow::~TDesktopWindow() { FormDestroy(); }

void TDesktopWindow::FormCreate()
{
    // The window is already as large as the screen (or its host): that is its
    // maximized state.
    if (fullScreen())
        platform::ShowCursor(false);

    {
        TIniFile ini(m_settingsPath);
        SettingsValues values = ReadSettingsValues(ini);
        m_overrides.applyTo(values);
        TakeSettings(*this, values);
    }
    m_fullScreenPace = PaceOf(*this);

    const TPoint size = m_window->pictureSize();
    preparePictures(size.X, size.Y);
    FrameHost& host = *this;
    m_drawing = std::make_unique<MeasuredFrames>(*this, host, *m_window, m_statistics.get());
    if (auto* app = platform::Application::instance())
        app->setIdleHandler([this](bool& done) { AppIdle(done); });
}

// Places the spots, makes the background picture for this size and starts
// the steps.
void TDesktopWindow::preparePictures(int32_t width, int32_t height)
{
    m_pictureSize = TPoint { width, height };
    bool miniature = false;
    if (m_host) {
        TRect screen = platform::ScreenOfWindow(m_host).value_or(TRect {});
        miniature = FitPaceToWindow(*this, m_fullScreenPace, { width, height }, { screen.width(), screen.height() });
    }
    PlaceSpots(*this, width, height);

    // The window is still hidden, so a snapshot shows the screen as the user
    // left it; a daemon keeps that picture for its window. The window's
    // presenter takes it, and owns the picture whichever way it was made.
    // The window covers the screen black before the slow part of the
    // picture (reading a file, building the picture where it is kept), and in
    // SCREEN mode right after the screen was taken.
    constexpr int32_t ScreenMode = 2;
    if (ImageMode != ScreenMode)
        m_window->showBeforePicture();
    PictureChoices choices;
    choices.snapshot = [this, miniature]() -> std::optional<platform::Surface> {
        m_window->takeScreenPicture(miniature);
        m_window->showBeforePicture();
        return std::nullopt;
    };
    // The gradient is one line repeated: the presenter builds the picture
    // from it where it keeps the picture.
    choices.tiled
        = [this](platform::Surface tile, int32_t w, int32_t h) { m_window->presenter().setTiledPicture(tile, w, h); };
    if (std::optional<platform::Surface> picture = PrepareSpotPicture(*this, width, height, choices))
        m_window->presenter().setPicture(std::move(*picture));

    StartSteps(*this);
}

// A host that changes its size, or a screen that does under the full-screen
// saver, gets a saver made for the new size: spots placed afresh and a
// picture as large as the window. Returns false when that failed; the error
// has been shown and no frame follows.
bool TDesktopWindow::followPictureSize()
{
    const TPoint size = m_window->pictureSize();
    if (size.X == m_pictureSize.X && size.Y == m_pictureSize.Y)
        return true;
    ScreenShot.reset();
    FileBitmap.reset();
    BackBitmap.reset();
    // The frames drawn so far still count for the stop rules: a new size
    // does not give the mouse ten more frames.
    const int32_t framesDrawn = FrameCount;
    try {
        preparePictures(size.X, size.Y);
        FrameCount = framesDrawn;
        // The spots of the old size would stay on the screen.
        m_window->presenter().paintBlack(TRect { 0, 0, m_window->width(), m_window->height() });
        return true;
    } catch (const std::exception& error) {
        if (auto* app = platform::Application::instance())
            app->setIdleHandler(nullptr);
        reportError(error);
        return false;
    }
}

bool TDesktopWindow::fullScreen() const { return m_place.kind == platform::SaverWindowPlace::Kind::FullScreen; }

void TDesktopWindow::FormPaint(TRect exposed) { m_window->presenter().paintBlack(exposed); }

void TDesktopWindow::AppIdle(bool& done)
{
    // The loop blocks for the next message while the window is not yet on
    // the screen; its first paint is one of them.
    if (!m_window->readyForFrames())
        return;
    if (!followPictureSize())
        return;
    RunFrame(*this, *this, *m_drawing, done);
}

void TDesktopWindow::FormClick()
{
    if (ClickEndsSaver(*this))
        close();
}

void TDesktopWindow::FormKeyDown()
{
    if (KeyEndsSaver(*this))
        close();
}

void TDesktopWindow::FormMouseMove(int32_t X, int32_t Y)
{
    MouseMoveOutcome outcome = MouseMoved(*this, X, Y);
    if (outcome.close)
        close();
    else if (outcome.showCursor && fullScreen())
        platform::ShowCursor(true);
}

void TDesktopWindow::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (auto* app = platform::Application::instance())
        app->setIdleHandler(nullptr);
    ScreenShot.reset();
    FileBitmap.reset();
    BackBitmap.reset();
    m_platform->sound.stop();
    if (fullScreen())
        platform::ShowCursor(true);
}

// The window's input, the daemon's when hosted: then nothing the user does
// reaches the saver.
void TDesktopWindow::windowExposed(TRect exposed) { FormPaint(exposed); }

void TDesktopWindow::windowShown(TPoint pointerOnScreen) { m_pointer.shown(pointerOnScreen); }

void TDesktopWindow::keyPressed(platform::PressedKey key)
{
    if (m_host)
        return;
    FormKeyDown();
    if (KeyClosesWindow(key.alt, key.f4))
        close();
}

void TDesktopWindow::leftButtonPressed() { m_pointer.leftPressed(); }

void TDesktopWindow::leftButtonReleased(bool inside)
{
    if (m_pointer.leftReleased(inside) && !m_host)
        FormClick();
}

void TDesktopWindow::pointerMoved(TPoint onScreen, TPoint inWindow)
{
    if (m_pointer.moved(onScreen) && !m_host)
        FormMouseMove(inWindow.X, inWindow.Y);
}

void TDesktopWindow::pointerPlaced(TPoint onScreen) { m_pointer.shown(onScreen); }

void TDesktopWindow::close() { m_window->close(); }

uint32_t TDesktopWindow::tickCount() { return platform::TickCount(); }

int32_t TDesktopWindow::Width() { return m_window->width(); }

int32_t TDesktopWindow::Height() { return m_window->height(); }

void TDesktopWindow::waitForMessages(int timeoutMs)
{
    if (auto* app = platform::Application::instance())
        app->waitForMessages(timeoutMs);
}

bool TDesktopWindow::endingNow()
{
    const auto* app = platform::Application::instance();
    return app && app->terminatingNow();
}

void TDesktopWindow::playMeetingSound(const char* waveName) { m_platform->sound.playNoStop(waveName); }
