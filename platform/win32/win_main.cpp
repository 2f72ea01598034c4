// The entry of Lumero32.scr: refuses to start beside a running saver, picks
// the role from the first argument and serves it. This build serves the
// password request and the settings dialog; the saver and the preview come
// with the Win32 saver window.

#include "dialog/run_settings_dialog.h"
#include "platform/error.h"
#include "platform/files/program_file.h"
#include "platform/ui/message_box.h"
#include "platform/win32/wide_text.h"
#include "settings/settings.h"
#include "startup/cmdline/command_line.h"
#include "startup/cmdline/start_texts.h"

#include <windows.h>

#include <exception>
#include <optional>
#include <string>

namespace {

constexpr const wchar_t* SaverWindowClass = L"TDesktopWindow";
constexpr const char* NotYetText = "この Windows 版はまだパスワードと設定の役割だけです";

std::string fileNameOf(const std::string& path) { return path.substr(path.find_last_of("\\/:") + 1); }

int dispatch(const std::string& commandLine, const std::string& title)
{
    if (::FindWindowW(SaverWindowClass, nullptr))
        return 0;
    switch (RoleFromArgument(CommandLineArgument(commandLine, 1))) {
    case SaverMode::Password:
        platform::ShowPlainMessage(title, PasswordNotSupportedText);
        return 0;
    case SaverMode::Preview: {
        if (::FindWindowW(SaverWindowClass, nullptr))
            return 0;
        std::string handleText = CommandLineArgument(commandLine, 2);
        if (!ParseIntegerText(handleText))
            throw PlatformError(NotAnIntegerMessage(handleText));
        throw PlatformError(NotYetText);
    }
    case SaverMode::Configure:
        RunSettingsDialog(SettingsPath());
        return 0;
    case SaverMode::Saver:
        throw PlatformError(NotYetText);
    }
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::string commandLine = win32::Utf8FromWide(::GetCommandLineW());
    std::string title = DefaultApplicationTitle(fileNameOf(ProgramFilePath().value_or("Lumero32.scr")));
    try {
        return dispatch(commandLine, title);
    } catch (const std::exception& error) {
        platform::ShowErrorBox(UnhandledErrorTitle, error.what());
        return 1;
    }
}
