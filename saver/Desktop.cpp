#include "saver/Desktop.h"

#include "common/random.h"
#include "platform/bitmap/bitmap.h"
#include "platform/raster/blit.h"
#include "platform/raster/surface.h"
#include "platform/sound/sound.h"
#include "platform/ui/application.h"
#include "platform/ui/cursor.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/screensaver_inhibit.h"
#include "platform/ui/termination_signals.h"
#include "platform/ui/tick_count.h"
#include "platform/ui/x11_windows.h"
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

TDesktopWindow::TDesktopWindow(std::string settingsPath)
    : m_settingsPath(std::move(settingsPath))
    , m_window(std::make_unique<platform::SaverWindow>(PreviewParent, static_cast<platform::SaverWindowEvents&>(*this)))
    , m_platform(std::make_unique<Platform>())
    , m_statistics(FrameStatistics::FromEnvironment())
{
    if (PreviewParent == 0)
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
    if (PreviewParent == 0)
        platform::ShowCursor(false);

    {
        TIniFile ini(m_settingsPath);
        TakeSettings(*this, readSettingsValues(ini));
    }

    int32_t screenWidth = platform::ScreenWidth();
    int32_t screenHeight = platform::ScreenHeight();
    PlaceSpots(*this, screenWidth, screenHeight);

    EarlyLoadBackground(*this);
    CreatePictures(*this, screenWidth, screenHeight);
    // The window is still hidden, so the snapshot shows the screen as the user
    // left it. The X server keeps it where it can; only otherwise is it read
    // into this process.
    if (ImageMode == 2) {
        if (!m_window->HoldSnapshot())
            ScreenShot = platform::SnapshotScreen();
    } else
        LoadBackgroundFile(*this);
    if (ImageMode == 0) {
        SeedFromClock();
        PaintBackgroundGradient(*this, RandomBelow(5));
    }
    // The finished picture goes to the X server once; its copy here is then
    // no longer read by anything.
    if ((ImageMode == 0 || ImageMode == 1) && BackBitmap && m_window->HoldPicture(BackBitmap->surface()))
        BackBitmap->surface() = platform::Surface();

    StartSteps(*this);
    m_drawing = std::make_unique<VisibleFrame>(*m_window, *this, m_statistics.get());
    if (auto* app = platform::Application::instance())
        app->SetIdleHandler([this](bool& done) { AppIdle(done); });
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
    MouseMoveOutcome outcome = MouseMoved(*this, X, Y);
    if (outcome.close)
        Close();
    else if (outcome.showCursor && PreviewParent == 0)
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
    if (PreviewParent == 0)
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
