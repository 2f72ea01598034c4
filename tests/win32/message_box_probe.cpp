// Reads a message box of another program as a person would see it, for the
// end-to-end tests under Wine: waits for a visible dialog-class top-level
// window with the given caption and prints, as UTF-8 lines, what it shows:
//   caption=<caption>
//   text=<each static text>
//   icon=<yes|no>
//   button=<each button's text>
//   default=<the default button's text>
// Exit code 0 when the box was found, 1 when none came within the time.

#include "platform/win32/wide_text.h"
#include "tests/win32/probe_windows.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using probe::ClassOf;
using probe::TextOf;

struct Box {
    std::vector<std::string> lines;
    bool icon = false;
};

BOOL CALLBACK readChild(HWND child, LPARAM param)
{
    Box& box = *reinterpret_cast<Box*>(param);
    // A box may hold controls it does not show.
    if (!::IsWindowVisible(child))
        return TRUE;
    std::string kind = ClassOf(child);
    LONG style = ::GetWindowLongW(child, GWL_STYLE);
    if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON)
        box.icon = box.icon || ::SendMessageW(child, STM_GETICON, 0, 0) != 0;
    else if (kind == "Static" && !TextOf(child).empty())
        box.lines.push_back("text=" + TextOf(child));
    else if (kind == "Button") {
        box.lines.push_back("button=" + TextOf(child));
        if ((style & 0x0F) == BS_DEFPUSHBUTTON)
            box.lines.push_back("default=" + TextOf(child));
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: message_box_probe CAPTION\n");
        return 2;
    }
    // The box is made first and shown once its controls are laid out.
    HWND found = probe::WaitForVisibleWindow(L"#32770", argv[1]);
    if (!found)
        return 1;
    Box box;
    box.lines.push_back("caption=" + TextOf(found));
    ::EnumChildWindows(found, readChild, reinterpret_cast<LPARAM>(&box));
    box.lines.push_back(std::string("icon=") + (box.icon ? "yes" : "no"));
    for (const std::string& line : box.lines)
        std::printf("%s\n", line.c_str());
    return 0;
}
