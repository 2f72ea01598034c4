#include "saver/Desktop.h"

#include "common/random.h"
#include "platform/bitmap/bitmap.h"
#include "platform/raster/blit.h"
#include "platform/raster/surface.h"
#include "platform/sound/sound.h"
#include "platform/ui/application.h"
#include "platform/ui/cursor.h"
#include "platform/ui/host_screen.h"
#include "platform/ui/hosted_snapshot.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/screensaver_inhibit.h"
#include "platform/ui/termination_signals.h"
#include "platform/ui/tick_count.h"
#include "platform/ui/native_windows.h"
#include "saver/core/background_picture.h"
#include "saver/core/frame_drawing.h"
#include "saver/core/input_rules.h"
#include "saver/core/saver_settings.h"
#include "saver/frame_statistics.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <optional>


uint32_t PreviewParent = 0;

namespace {

// The drawing steps, and what the window needs to show them: where the X
// server holds the picture, the black region and the spots' corners, for the
// server to draw; otherwise the canvas's changed area, sent right after the
// picture has been copied into it.
class VisibleFrame : public FrameDrawingHooks {
public:
    VisibleFrame(platform::SaverWindow& window, const SaverFields& fields, FrameStatistics* statistics)
        : m_window(window)
        , m_fields(fields)
        , m_statistics(statistics)
        , m_serverDraws(window.HoldsPicture())
    {
        if (m_serverDraws)
            m_drawing.emplace(fields);
        else
            m_drawing.emplace(window.Canvas(), fields);
    }

    void PrepareFrame() override
    {
        if (m_statistics)
            m_statistics->FrameStarted();
        if (m_serverDraws)
            m_drawing->SetWindowSize(m_window.Width(), m_window.Height());
        m_drawing->PrepareFrame();
    }
    void Spot1Moved() override { m_drawing->Spot1Moved(); }
    void Spot2Moved() override { m_drawing->Spot2Moved(); }
    void DrawSpots() override
    {
        m_drawing->DrawSpots();
        if (m_serverDraws) {
            const TPoint spots[] = { m_fields.Spot1Pos, m_fields.Spot2Pos };
            m_window.DrawFrame(m_drawing->blackRects(), spots, m_fields.SpotSize);
        } else {
            const auto& changed = m_drawing->changedRects();
            m_window.Flush(changed.data(), changed.size());
        }
        if (m_statistics && !m_statistics->FirstFrameShown()) {
            m_window.Sync();
            m_statistics->SetFirstFrameShown();
        }
    }
    void ReleaseFrame() override { m_drawing->ReleaseFrame(); }

private:
    platform::SaverWindow& m_window;
    const SaverFields& m_fields;
    FrameStatistics* m_statistics;
    bool m_serverDraws;
    std::optional<FrameDrawing> m_drawing;
};

} // namespace

// Platform services that live exactly as long as the saver window.
struct TDesktopWindow::Platform {
    platform::Sound sound;
    std::unique_ptr<platform::ScreenSaverInhibit> inhibit;
};

namespace {

std::unique_ptr<platform::SaverWindow> makeWindow(
    std::optional<platform::SaverWindow::Hosted> hosted, platform::SaverWindowEvents& events)
{
    if (hosted)
        return std::make_unique<platform::SaverWindow>(*hosted, events);
    return std::make_unique<platform::SaverWindow>(PreviewParent, events);
}

} // namespace

TDesktopWindow::TDesktopWindow(std::string settingsPath)
    : TDesktopWindow(std::move(settingsPath), std::nullopt)
{
}

TDesktopWindow::TDesktopWindow(std::string settingsPath, platform::SaverWindow::Hosted hosted)
    : TDesktopWindow(std::move(settingsPath), std::optional(hosted))
{
}

TDesktopWindow::TDesktopWindow(std::string settingsPath, std::optional<platform::SaverWindow::Hosted> hosted)
    : m_settingsPath(std::move(settingsPath))
    , m_window(makeWindow(hosted, *this))
    , m_platform(std::make_unique<Platform>())
    , m_statistics(FrameStatistics::FromEnvironment())
    , m_host(hosted ? hosted->host : 0)
{
    if (fullScreen())
        m_platform->inhibit = std::make_unique<platform::ScreenSaverInhibit>();
    platform::InstallTerminationSignals([this] { Close(); });
    try {
        FormCreate();
    } catch (const std::exception& error) {
        if (auto* app = platform::Application::instance())
            app->ShowException(error);
    }
}

TDesktopWindow::~TDesktopWindow()
{
    FormDestroy();
}

void TDesktopWindow::FormCreate()
{
    // The window is already as large as the screen (or its host): that is its
    // maximized state.
    if (fullScreen())
        platform::ShowCursor(false);

    {
        TIniFile ini(m_settingsPath);
        TakeSettings(*this, readSettingsValues(ini));
    }
    m_fullScreenPace = PaceOf(*this);

    if (m_host)
        preparePictures(m_window->Width(), m_window->Height());
    else
        preparePictures(platform::ScreenWidth(), platform::ScreenHeight());
    m_drawing = std::make_unique<VisibleFrame>(*m_window, *this, m_statistics.get());
    if (auto* app = platform::Application::instance())
        app->SetIdleHandler([this](bool& done) { AppIdle(done); });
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

    EarlyLoadBackground(*this);
    CreatePictures(*this, width, height);
    // The window is still hidden, so the snapshot shows the screen as the user
    // left it; a daemon keeps that picture for its window. The X server keeps
    // it where it can; only otherwise is it read into this process.
    if (ImageMode == 2) {
        if (m_host == 0) {
            if (!m_window->HoldSnapshot())
                ScreenShot = platform::SnapshotScreen();
        } else if (auto source = platform::HostedSnapshotSource(m_host, miniature)) {
            if (!m_window->HoldSnapshot(source->drawable, source->rect))
                ScreenShot = platform::SnapshotDrawable(source->drawable, source->rect);
        } else
            ScreenShot.reset();
    } else {
        LoadBackgroundFile(*this);
    }
    if (ImageMode == 0) {
        SeedFromClock();
        PaintBackgroundGradient(*this, RandomBelow(5));
    }
    // The finished picture goes to the X server once; its copy here is then
    // no longer read by anything.
    if ((ImageMode == 0 || ImageMode == 1) && BackBitmap && m_window->HoldPicture(BackBitmap->surface()))
        BackBitmap->surface() = platform::Surface();

    StartSteps(*this);
}

// A host that changes its size gets a saver made for the new size: spots
// placed afresh and a picture as large as the window. Returns false when that
// failed; the error has been shown and no frame follows.
bool TDesktopWindow::followHostSize()
{
    if (m_window->Width() == m_pictureSize.X && m_window->Height() == m_pictureSize.Y)
        return true;
    ScreenShot.reset();
    FileBitmap.reset();
    BackBitmap.reset();
    try {
        preparePictures(m_window->Width(), m_window->Height());
        // The spots of the old size would stay on the screen.
        m_window->FillBlack(TRect { 0, 0, m_window->Width(), m_window->Height() });
        return true;
    } catch (const std::exception& error) {
        if (auto* app = platform::Application::instance()) {
            app->SetIdleHandler(nullptr);
            app->ShowException(error);
        }
        return false;
    }
}

bool TDesktopWindow::fullScreen() const
{
    return m_host == 0 && PreviewParent == 0;
}

void TDesktopWindow::FormPaint(TRect exposed)
{
    m_window->FillBlack(exposed);
}

void TDesktopWindow::AppIdle(bool& done)
{
    // The loop blocks for the next message while the window is not yet on
    // the screen; its first paint is one of them.
    if (!m_window->ReadyForFrames())
        return;
    if (m_host && !followHostSize())
        return;
    RunFrame(*this, *this, *m_drawing, done);
}

void TDesktopWindow::FormClick()
{
    if (ClickEndsSaver(*this))
        Close();
}

void TDesktopWindow::FormKeyDown()
{
    if (KeyEndsSaver(*this))
        Close();
}

void TDesktopWindow::FormMouseMove(int32_t X, int32_t Y)
{
    if (m_host)
        return;
    MouseMoveOutcome outcome = MouseMoved(*this, X, Y);
    if (outcome.close)
        Close();
    else if (outcome.showCursor && fullScreen())
        platform::ShowCursor(true);
}

void TDesktopWindow::FormDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    // A signal from now on only ends the loop; this window is going away.
    platform::InstallTerminationSignals([] { platform::Application::Terminate(); });
    if (auto* app = platform::Application::instance())
        app->SetIdleHandler(nullptr);
    ScreenShot.reset();
    FileBitmap.reset();
    BackBitmap.reset();
    m_platform->sound.Stop();
    if (fullScreen())
        platform::ShowCursor(true);
    m_platform->inhibit.reset();
}

void TDesktopWindow::Close()
{
    m_window->Close();
}

uint32_t TDesktopWindow::TickCount()
{
    return platform::TickCount();
}

int32_t TDesktopWindow::Width()
{
    return m_window->Width();
}

int32_t TDesktopWindow::Height()
{
    return m_window->Height();
}

void TDesktopWindow::WaitForMessages(int timeoutMs)
{
    if (auto* app = platform::Application::instance())
        app->WaitForMessages(timeoutMs);
}

void TDesktopWindow::PlayMeetingSound(const char* waveName)
{
    m_platform->sound.PlayNoStop(waveName);
}
