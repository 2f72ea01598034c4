// Reads the settings dialog of another program as the dialog manager sees it,
// for the end-to-end tests under Wine: waits for the visible top-level window
// with the given caption and prints, as UTF-8 lines,
//   client=<width>x<height> at=<left>,<top>      the client area on the screen
//   <class> "<text>" <left>,<top> <width>x<height> [visible] [tabstop] [checked]
// for each control in the order in which Tab and the arrow keys walk them
// (panels' contents after the panel), with places in the dialog's client area.
// Exit code 0 when the dialog was found, 1 when none came within the time.

#include "platform/win32/wide_text.h"
#include "tests/win32/probe_windows.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

using probe::ClassOf;
using probe::TextOf;

HWND dialog = nullptr;

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    const std::string kind = ClassOf(control);
    std::printf("%s \"%s\" %ld,%ld %ldx%ld%s%s%s\n", kind.c_str(), TextOf(control).c_str(), rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, ::IsWindowVisible(control) ? " visible" : "",
        (style & WS_TABSTOP) ? " tabstop" : "",
        kind == "Button" && ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? " checked" : "");
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_probe CAPTION\n");
        return 2;
    }
    dialog = probe::WaitForVisibleWindow(nullptr, argv[1]);
    if (!dialog)
        return 1;
    // The dialog's activation sets what shows; give it the moment it takes.
    ::Sleep(300);
    RECT client;
    ::GetClientRect(dialog, &client);
    POINT origin { 0, 0 };
    ::ClientToScreen(dialog, &origin);
    std::printf("client=%ldx%ld at=%ld,%ld\n", client.right, client.bottom, origin.x, origin.y);
    ::EnumChildWindows(dialog, printControl, 0);
    return 0;
}
