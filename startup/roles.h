#pragma once

// The roles of the program, the same on every platform: what the first
// argument asks for, once no full-screen saver of this program is running.

#include "startup/cmdline/launch_request.h"

#include <string>

namespace platform {
class Application;
}
class TDesktopWindow;

// Whether a full-screen saver of this program runs: a top-level window of
// the saver window's class exists. A preview, a child window, is not one.
bool SaverAlreadyRunning();

// Ends at once with exit code 0 beside a running saver; otherwise serves the
// role of the first argument of `commandLine` (the settings dialog, the
// saver, the preview in the window named by the second argument, or the
// password message) and returns the exit code. `forms` says which spellings
// of the first argument count. Errors escape to the caller, which reports
// them as unhandled.
int RunRole(platform::Application& app, const std::string& commandLine, LaunchForms forms);

// A saver inside another program's window: no input of the user ends it.
// Shows the window and runs the message loop until it closes.
int RunWithoutStopInputs(platform::Application& app, TDesktopWindow& window);
