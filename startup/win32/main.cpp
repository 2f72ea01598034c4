// The entry of Lumero32.scr: the roles of the program on the Win32 layer.

#include "platform/files/program_file.h"
#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "platform/win32/wide_text.h"
#include "startup/cmdline/start_texts.h"
#include "startup/roles.h"

#include <windows.h>

#include <exception>
#include <string>

namespace {

std::string fileNameOf(const std::string& path) { return path.substr(path.find_last_of("\\/:") + 1); }

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    std::string commandLine = win32::Utf8FromWide(::GetCommandLineW());
    int argc = 0;
    platform::Application app(argc, nullptr);
    app.SetTitle(DefaultApplicationTitle(fileNameOf(ProgramFilePath().value_or("Lumero32.scr"))));
    try {
        return RunRole(app, commandLine, LaunchForms::Windows);
    } catch (const std::exception& error) {
        platform::ShowErrorBox(UnhandledErrorTitle, error.what());
        return 1;
    }
}
