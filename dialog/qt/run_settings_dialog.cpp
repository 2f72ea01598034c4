#include "dialog/run_settings_dialog.h"

#include "dialog/qt/Delsvset.h"
#include "platform/ui/application.h"
#include "platform/ui/native_windows.h"

// No caller on X11 names a window of its own: the dialog stands alone.
void RunSettingsDialog(const std::string& settingsPath, uint32_t)
{
    TSpotSet SpotSet(settingsPath);
    SpotSet.show();
    auto* app = platform::Application::instance();
    if (!app)
        return;
    // Task bars and window lists show the application's title; the dialog's
    // caption stays its own.
    platform::SetWindowIconName(uint32_t(SpotSet.winId()), app->title());
    app->run();
}
