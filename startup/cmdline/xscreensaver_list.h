#pragma once

// The program's entry in xscreensaver's list of programs, the `programs:`
// resource of the user's ~/.xscreensaver, added and taken out as text.
// xscreensaver's settings program cannot add a program to that list, so
// `lumero32 --add-to-xscreensaver` does it, and `--remove-from-xscreensaver`
// undoes it before the package goes (a listed program that is gone shows as
// "not installed" in red).
//
// The list is one resource value over continued lines (each ending in "\"),
// its entries separated by the two characters "\n"; an entry is
// `[-] [VISUAL:] ["Name"] command`, "-" marking one that random mode skips.
// `selected:` counts entries from 0. Only the list block and the `mode:` and
// `selected:` lines change; every other line stays as it was.

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view XscreensaverEntry = "lumero32 --root";

struct XscreensaverListChange {
    std::string text; // the file's new text; the old one when nothing changed
    bool changed = false;
    std::string summary; // one line for the user: what was done, or why nothing was
    std::string error; // not empty: nothing may be written
};

// Puts the entry first in the list, or enables an entry that is there but
// marked "-". `userFile` is the text of ~/.xscreensaver, nothing when there is
// none; `defaults` that of xscreensaver's app-defaults file, whose
// `*programs:` list a file without a list of its own starts from (xscreensaver
// itself reads it so). With `select`, `mode: one` and `selected:` name the
// entry; without it, a `selected:` that named another entry still names it.
XscreensaverListChange AddToXscreensaverList(
    const std::optional<std::string>& userFile, std::string_view defaults, bool select);

// Takes every entry of this program out of the list. A `selected:` that named
// one of them goes back to -1, and `mode: one` then to `random`, since the
// daemon has nothing left to run in that mode; one that named another entry
// still names it.
XscreensaverListChange RemoveFromXscreensaverList(std::string_view userFile);
