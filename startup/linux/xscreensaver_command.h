#pragma once

// The user's xscreensaver list from the command line:
//   lumero32 --add-to-xscreensaver [--select]
//   lumero32 --remove-from-xscreensaver
// edit ~/.xscreensaver (created from xscreensaver's own list where there is
// none, as its settings program would write it), say what was done on stdout
// and end with 0; a file that cannot be read or written is said on stderr,
// stays as it was, and the exit code is 1. No display is needed.

#include <optional>
#include <string>

// The exit code when the first argument is one of these commands, else nothing.
std::optional<int> RunXscreensaverCommand(const std::string& commandLine);
