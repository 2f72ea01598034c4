#pragma once

// The saver window: owner of the whole saver state, from creation (settings,
// start positions, background picture) through the frames to destruction.

#include "platform/ui/saver_window.h"
#include "saver/core/input_rules.h"
#include "saver/core/miniature.h"
#include "saver/core/saver_fields.h"
#include "saver/core/spot_motion.h"
#include "settings/settings_overrides.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

class FrameStatistics;

class TDesktopWindow : public SaverFields, private platform::SaverWindowEvents, private FrameHost {
public:
    // Creates the native window (hidden) in its place and runs FormCreate: over
    // the whole screen, as a child of a preview's host, or hosted by a
    // screen-saver daemon in its window. An error inside FormCreate is shown
    // in the error box and the window lives on without frames; an error
    // creating the native window escapes.
    //
    // Hosted, pictures and spots take the daemon's window's size, and again
    // whenever it changes; input is the daemon's, so nothing the user does
    // ends the saver or steers the spots. The daemon's options override the
    // settings file's values.
    explicit TDesktopWindow(
        std::string settingsPath, platform::SaverWindowPlace place = {}, SettingsOverrides overrides = {});
    ~TDesktopWindow() override;

    void FormCreate();
    void FormPaint(TRect exposed);
    void AppIdle(bool& done);
    void FormClick();
    void FormKeyDown();
    void FormMouseMove(int32_t X, int32_t Y);
    void FormDestroy();

    platform::SaverWindow& window() { return *m_window; }
    void close();

private:
    uint32_t tickCount() override;
    int32_t Width() override;
    int32_t Height() override;
    void waitForMessages(int timeoutMs) override;
    bool endingNow() override;
    void playMeetingSound(const char* waveName) override;

    // The window's raw input, through the input rules to the handlers above.
    void windowExposed(TRect exposed) override;
    void windowShown(TPoint pointerOnScreen) override;
    void keyPressed(platform::PressedKey key) override;
    void leftButtonPressed() override;
    void leftButtonReleased(bool inside) override;
    void pointerMoved(TPoint onScreen, TPoint inWindow) override;
    void pointerPlaced(TPoint onScreen) override;

    bool fullScreen() const;
    // Where an error of the saver's set-up is told: see the definition.
    void reportError(const std::exception& error) const;
    void preparePictures(int32_t width, int32_t height);
    bool followPictureSize();

    struct Platform;
    std::string m_settingsPath;
    SettingsOverrides m_overrides;
    std::unique_ptr<platform::SaverWindow> m_window;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<FrameDrawingHooks> m_drawing;
    std::unique_ptr<FrameStatistics> m_statistics;
    PointerRules m_pointer;
    platform::SaverWindowPlace m_place;
    uint32_t m_host = 0; // the daemon's window when hosted (never 0 then), else 0
    TPoint m_pictureSize {};
    SpotPace m_fullScreenPace; // as the settings give it; a smaller host shows a miniature
    bool m_destroyed = false;
};
