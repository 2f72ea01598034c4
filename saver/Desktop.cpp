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


uint32_t PreviewParent = 0;

namespace {

// The drawing steps, followed by sending the frame's changed area to the X
// server right after the picture has been copied.
class VisibleFrame : public FrameDrawingHooks {
public:
    VisibleFrame(platform::SaverWindow& window, const SaverFields& fields, FrameStatistics* statistics)
        : m_window(window)
        , m_drawing(window.Canvas(), fields)
        , m_statistics(statistics)
    {
    }

    void PrepareFrame() override
    {
        if (m_statistics)
            m_statistics->FrameStarted();
        m_drawing.PrepareFrame();
    }
    void Spot1Moved() override { m_drawing.Spot1Moved(); }
    void Spot2Moved() override { m_drawing.Spot2Moved(); }
    void DrawSpots() override
    {
        m_drawing.DrawSpots();
        const auto& changed = m_drawing.changedRects();
        m_window.Flush(changed.data(), changed.size());
    }
    void ReleaseFrame() override { m_drawing.ReleaseFrame(); }

private:
    platform::SaverWindow& m_window;
    FrameDrawing m_drawing;
    FrameStatistics* m_statistics;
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
    // The window is still hidden, so the snapshot shows the screen as the user left it.
    if (ImageMode == 2)
        ScreenShot = platform::SnapshotScreen();
    else
        LoadBackgroundFile(*this);
    if (ImageMode == 0) {
        SeedFromClock();
        PaintBackgroundGradient(*this, RandomBelow(5));
    }

    StartSteps(*this);
    m_drawing = std::make_unique<VisibleFrame>(*m_window, *this, m_statistics.get());
    if (auto* app = platform::Application::instance())
        app->SetIdleHandler([this](bool& done) { AppIdle(done); });
}

void TDesktopWindow::FormPaint(TRect exposed)
{
    platform::FillRect(m_window->Canvas(), exposed, platform::kBlackPixel);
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
