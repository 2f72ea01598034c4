#pragma once

// The settings dialog as the widget library exports it to the program.

#include <cstdint>
#include <string>

// Runs the dialog (RunSettingsDialog) on the toolkit's application object,
// titled `title`, until it closes.
using RunSettingsDialogEntry = void(const std::string& title, const std::string& settingsPath, uint32_t callerWindow);
inline constexpr const char* RunSettingsDialogEntryName = "lumero32_run_settings_dialog";
