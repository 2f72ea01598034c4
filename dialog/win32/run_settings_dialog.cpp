#include "dialog/run_settings_dialog.h"

#include "dialog/win32/Delsvset.h"

void RunSettingsDialog(const std::string& settingsPath)
{
    TSpotSet SpotSet(settingsPath);
    SpotSet.showModal();
}
