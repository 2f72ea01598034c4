// The entry of Lumero32.scr: the roles of the program on the Win32 layer.
// Windows hands the program its command line as one text, which the roles
// cut themselves, so the arguments of main are not read.

#include "platform/files/program_file.h"
#include "platform/ui/application.h"
#include "startup/cmdline/start_texts.h"
#include "startup/roles.h"
#include "startup/unhandled_error.h"

#include <string>

namespace {

std::string fileNameOf(const std::string& path) { return path.substr(path.find_last_of("\\/:") + 1); }

} // namespace

int main()
{
    std::string commandLine = ProgramCommandLine().value_or("");
    int argc = 0;
    platform::Application app(argc, nullptr);
    app.setTitle(DefaultApplicationTitle(fileNameOf(ProgramFilePath().value_or("Lumero32.scr"))));
    return RunReportingUnhandledErrors([&] { return RunRole(app, commandLine, LaunchForms::Windows); });
}
