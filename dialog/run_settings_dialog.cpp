/*
 * Shows the settings dialog; when an application object exists, runs its loop until the dialog
 * closes, otherwise returns at once.
 */
#include "dialog/run_settings_dialog.h"

#include "dialog/Delsvset.h"
#include "platform/ui/application.h"

void RunSettingsDialog(const std::string& settingsPath)
{
    TSpotSet SpotSet(settingsPath);
    SpotSet.show();
    if (auto* app = platform::Application::instance())
        app->Run();
}
