#pragma once

#include <cstdint>
#include <string>

// Shows the settings dialog for this settings file and runs the message loop
// until the dialog closes. `callerWindow` is the window of the program that
// asked for the settings, for the dialog to be modal to (Windows' Screen
// Saver Settings passes its own); 0 when none was named.
void RunSettingsDialog(const std::string& settingsPath, uint32_t callerWindow = 0);
