// Stands in for the Win32 settings dialog until it is built: the settings
// role reports that it is not there yet, as an unhandled error.

#include "dialog/run_settings_dialog.h"

#include "platform/error.h"

void RunSettingsDialog(const std::string&)
{
    throw PlatformError("この Windows 版の設定ダイアログはまだありません");
}
