#include "dialog/run_settings_dialog.h"

#include "dialog/win32/Delsvset.h"
#include "platform/ui/application.h"
#include "platform/win32/application_window.h"

void RunSettingsDialog(const std::string& settingsPath, uint32_t callerWindow)
{
    // The task-bar button shows the application's title and stands for the
    // dialog, which the application's window owns.
    const platform::Application* app = platform::Application::instance();
    win32::ApplicationWindow appWindow(app ? app->title() : std::string(), callerWindow);
    TSpotSet SpotSet(settingsPath);
    SpotSet.showModal(appWindow.Handle());
}
