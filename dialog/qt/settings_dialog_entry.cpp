/*
 * Exports the entry point that the loader finds by name. It fits the toolkit scale to the form's
 * client size, then makes the application object, gives it the caller's title and runs the dialog
 * until it closes.
 */
#include "dialog/qt/settings_dialog_entry.h"

#include "dialog/form/spot_set_layout.h"
#include "dialog/run_settings_dialog.h"
#include "platform/qt/toolkit_scale.h"
#include "platform/ui/application.h"

extern "C" __attribute__((visibility("default"))) void lumero32_run_settings_dialog(
    const std::string& title, const std::string& settingsPath, uint32_t callerWindow)
{
    static int argc = 1;
    static char name[] = "lumero32";
    static char* argv[] = { name, nullptr };
    const spot_set_layout::Form& form = spot_set_layout::SpotSetForm();
    platform::FitToolkitScale(form.clientWidth, form.clientHeight);
    // The scale is fitted first, before this object exists.
    platform::Application application(argc, argv);
    application.setTitle(title);
    RunSettingsDialog(settingsPath, callerWindow);
}
