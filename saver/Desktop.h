#pragma once

// The saver window: owner of the whole saver state, from creation (settings,
// start positions, background picture) through the frames to destruction.

#include "saver/core/saver_fields.h"
#include "saver/core/spot_motion.h"
#include "platform/ui/saver_window.h"

#include <memory>
#include <string>

// The host window of the preview; 0 in every other role. Set before the saver
// window is created.
extern uint32_t PreviewParent;

class FrameStatistics;

class TDesktopWindow : public SaverFields, private platform::SaverWindowEvents, private FrameHost {
public:
    // Creates the native window (hidden) and runs FormCreate. An error inside
    // FormCreate is shown in the error box and the window lives on without
    // frames; an error creating the native window escapes.
    explicit TDesktopWindow(std::string settingsPath);
    ~TDesktopWindow() override;

    void FormCreate();
    void FormPaint(TRect exposed) override;
    void AppIdle(bool& done);
    void FormClick() override;
    void FormKeyDown() override;
    void FormMouseMove(int32_t X, int32_t Y) override;
    void FormDestroy();

    platform::SaverWindow& Window() { return *m_window; }
    void Close();

private:
    uint32_t TickCount() override;
    int32_t Width() override;
    int32_t Height() override;
    void WaitForMessages(int timeoutMs) override;
    void PlayMeetingSound(const char* waveName) override;

    struct Platform;
    std::string m_settingsPath;
    std::unique_ptr<platform::SaverWindow> m_window;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<FrameDrawingHooks> m_drawing;
    std::unique_ptr<FrameStatistics> m_statistics;
    bool m_destroyed = false;
};
