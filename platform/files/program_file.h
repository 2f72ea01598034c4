#pragma once

// Where the running program lives. One implementation per platform:
// platform/linux, platform/win32.

#include <optional>
#include <string>

// The full path of the running program's file, UTF-8: the file itself, not
// the name it was started by. Nothing when the platform cannot tell.
std::optional<std::string> ProgramFilePath();
