#pragma once

// Where the running program lives. One implementation per platform:
// platform/linux, platform/win32.

#include <optional>
#include <string>

// The full path of the running program's file, UTF-8: the file itself, not
// the name it was started by. Nothing when the platform cannot tell.
std::optional<std::string> ProgramFilePath();

// Why ProgramFilePath() gave nothing, in this platform's own terms: what
// could not be read. For error messages.
std::string ProgramFilePathFailure();

// The command line as the system keeps it for the running program, UTF-8,
// where it keeps one: Windows hands every program one text, which the roles
// cut themselves. Nothing where the system hands over the arguments already
// cut (POSIX); ProcessCommandLine (startup/cmdline) joins those.
std::optional<std::string> ProgramCommandLine();
