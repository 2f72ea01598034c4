#pragma once

#include <string>

// Shows the settings dialog for this settings file and runs the message loop
// until the dialog closes.
void RunSettingsDialog(const std::string& settingsPath);
