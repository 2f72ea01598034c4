#pragma once

// What the command line asks of the program: the role, and the window that
// comes with it.

#include "startup/cmdline/command_line.h"

#include <string>
#include <string_view>

// Which spellings of the first argument choose a role.
enum class LaunchForms {
    // The exact literals of the role table (RoleFromArgument): what every
    // caller on Linux passes.
    Exact,
    // The table read as Windows calls a screen saver: no argument and "/c"
    // open the settings, "/c:<hwnd>" and "/c <hwnd>" modal to that window,
    // letter case does not count, and a window handle may follow ":".
    Windows,
};

struct LaunchRequest {
    SaverMode mode = SaverMode::Saver;
    // Preview: the host window's handle as text (it must be integer text).
    // Configure: the window that the dialog is modal to, as text; empty, or
    // no integer, for none.
    std::string windowText;
};

LaunchRequest LaunchRequestOf(std::string_view commandLine, LaunchForms forms);
