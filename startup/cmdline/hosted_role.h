#pragma once

// The hosted role: a screen-saver daemon (xscreensaver or MATE's
// screen saver) runs the program inside a window of its own and tells it which
// one, either in the environment variable XSCREENSAVER_WINDOW or with
// --window-id on the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The text that names the host window when the program runs hosted, else
// nothing. Hosted are "--window-id ID" and "-window-id ID" (ID may be missing
// or empty, which is then reported as no number), also after a first
// argument "--root" or "-root" and its options (as xscreensaver's settings
// program runs its preview pane); and, when xscreensaverWindow is set and not
// empty, no argument at all or a first argument "--root" or "-root". A window
// id on the command line wins over the environment's. Every other first
// argument, "/s", "/c", "/p" and "/a" among them, keeps its role whatever the
// environment holds.
std::optional<std::string> HostWindowText(std::string_view commandLine, const char* xscreensaverWindow);

// A window id as daemons write it: decimal digits, or "0x" / "0X" and
// hexadecimal digits, below 2^32. Nothing for any other text.
std::optional<uint32_t> ParseWindowId(std::string_view text);
