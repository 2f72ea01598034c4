// The program's settings dialog: the widget library shows it, loaded now.

#include "dialog/qt/settings_dialog_entry.h"
#include "dialog/run_settings_dialog.h"
#include "platform/linux/widget_library.h"
#include "platform/ui/application.h"

void RunSettingsDialog(const std::string& settingsPath, uint32_t callerWindow)
{
    platform::CheckWidgetsCanShow();
    auto* run = platform::WidgetLibraryFunction<RunSettingsDialogEntry>(RunSettingsDialogEntryName);
    const platform::Application* app = platform::Application::instance();
    run(app ? app->title() : std::string(), settingsPath, callerWindow);
}
