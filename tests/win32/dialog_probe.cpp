// Reads the settings dialog of another program as the dialog manager sees it,
// for the end-to-end tests under Wine: waits for the visible top-level window
// with the given caption and prints, as UTF-8 lines,
//   client=<width>x<height> at=<left>,<top>      the client area on the screen
//   <class> "<text>" <left>,<top> <width>x<height> [visible] [tabstop] [checked]
// for each control in the order in which Tab and the arrow keys walk them
// (panels' contents after the panel), with places in the dialog's client area;
// then, for each control of the form's description,
//   form <name> ok <left>,<top> <width>x<height> [visible]
//   form <name> missing <class> <left>,<top> <width>x<height>
// whether a window of its class lies where the description puts it (labels,
// which size themselves to their text, only start there) and where it is, and
//   form-controls=<count>.
// Exit code 0 when the dialog was found, 1 when none came within the time.
//
//   dialog_probe CAPTION DPI
// first tells the dialog, as Windows does when it moves to a monitor of
// another density, that its DPI is now DPI (WM_DPICHANGED with the window's
// rectangle scaled as the suggestion), prints
//   window=<left>,<top> <width>x<height> suggested=<left>,<top> <width>x<height>
// and then checks the controls against the description scaled to DPI, one
// pixel either way for the rounding of places within panels.

#include "dialog/form/spot_set_layout.h"
#include "platform/win32/wide_text.h"
#include "tests/win32/probe_windows.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using probe::ClassOf;
using probe::TextOf;

namespace layout = spot_set_layout;

HWND dialog = nullptr;
int dpi = 96;

int scaled(int pixels) { return ::MulDiv(pixels, dpi, 96); }
bool withinOne(long a, long b) { return a - b <= 1 && b - a <= 1; }

struct Child {
    std::string kind;
    RECT rect;
    bool visible;
};
std::vector<Child> children;

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    children.push_back({ ClassOf(control), rect, ::IsWindowVisible(control) != FALSE });
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    const std::string kind = ClassOf(control);
    std::printf("%s \"%s\" %ld,%ld %ldx%ld%s%s%s\n", kind.c_str(), TextOf(control).c_str(), rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, ::IsWindowVisible(control) ? " visible" : "",
        (style & WS_TABSTOP) ? " tabstop" : "",
        kind == "Button" && ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? " checked" : "");
    return TRUE;
}

// The window class that shows a control of this kind; empty for a class of
// the dialog's own making that the description does not name.
std::string classOf(layout::ControlKind kind)
{
    switch (kind) {
    case layout::ControlKind::GroupBox:
    case layout::ControlKind::RadioGroup:
    case layout::ControlKind::GlyphButton:
    case layout::ControlKind::CheckBox:
        return "Button";
    case layout::ControlKind::Label:
    case layout::ControlKind::PathLabel:
        return "Static";
    case layout::ControlKind::ScrollBar:
        return "ScrollBar";
    case layout::ControlKind::Panel:
        return "LumeroPanel";
    case layout::ControlKind::SpeedButton:
        break;
    }
    return {};
}

// Each control of the form's description against the dialog's windows.
void checkForm()
{
    const layout::Form& form = layout::SpotSetForm();
    for (const layout::Control& control : form.controls) {
        const layout::Rect unscaled = layout::BoundsInForm(form, control);
        const layout::Rect place { scaled(unscaled.left), scaled(unscaled.top), scaled(unscaled.width),
            scaled(unscaled.height) };
        const std::string kind = classOf(control.kind);
        const bool sizesItself
            = control.kind == layout::ControlKind::Label || control.kind == layout::ControlKind::PathLabel;
        const Child* found = nullptr;
        for (const Child& child : children) {
            if ((kind.empty() || child.kind == kind) && withinOne(child.rect.left, place.left)
                && withinOne(child.rect.top, place.top)
                && (sizesItself
                    || (withinOne(child.rect.right - child.rect.left, place.width)
                        && withinOne(child.rect.bottom - child.rect.top, place.height))))
                found = found ? found : &child;
        }
        const std::string name(control.name);
        if (found)
            std::printf("form %s ok %ld,%ld %ldx%ld%s\n", name.c_str(), found->rect.left, found->rect.top,
                found->rect.right - found->rect.left, found->rect.bottom - found->rect.top,
                found->visible ? " visible" : "");
        else
            std::printf("form %s missing %s %d,%d %dx%d\n", name.c_str(), kind.c_str(), place.left, place.top,
                place.width, place.height);
    }
    std::printf("form-controls=%zu\n", form.controls.size());
}

// WM_DPICHANGED carries a pointer to the suggested rectangle, which must lie
// in the dialog's own process: it is written there first.
bool changeDpi(int newDpi)
{
    RECT window;
    ::GetWindowRect(dialog, &window);
    const auto style = static_cast<DWORD>(::GetWindowLongW(dialog, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongW(dialog, GWL_EXSTYLE));
    const layout::Form& form = layout::SpotSetForm();
    RECT frame { 0, 0, ::MulDiv(form.clientWidth, newDpi, 96), ::MulDiv(form.clientHeight, newDpi, 96) };
    ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const RECT suggested { window.left, window.top, window.left + frame.right - frame.left,
        window.top + frame.bottom - frame.top };
    DWORD processId = 0;
    ::GetWindowThreadProcessId(dialog, &processId);
    HANDLE process = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return false;
    void* remote = ::VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    bool done = remote && ::WriteProcessMemory(process, remote, &suggested, sizeof(suggested), nullptr);
    DWORD_PTR result = 0;
    done = done
        && ::SendMessageTimeoutW(dialog, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(remote),
            SMTO_BLOCK, 5000, &result);
    ::CloseHandle(process);
    ::GetWindowRect(dialog, &window);
    std::printf("window=%ld,%ld %ldx%ld suggested=%ld,%ld %ldx%ld\n", window.left, window.top,
        window.right - window.left, window.bottom - window.top, suggested.left, suggested.top,
        suggested.right - suggested.left, suggested.bottom - suggested.top);
    dpi = newDpi;
    return done;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: dialog_probe CAPTION [DPI]\n");
        return 2;
    }
    dialog = probe::WaitForVisibleWindow(nullptr, argv[1]);
    if (!dialog)
        return 1;
    // The dialog's activation sets what shows; give it the moment it takes.
    ::Sleep(300);
    if (argc >= 3 && !changeDpi(std::max(_wtoi(argv[2]), 1)))
        return 1;
    RECT client;
    ::GetClientRect(dialog, &client);
    POINT origin { 0, 0 };
    ::ClientToScreen(dialog, &origin);
    std::printf("client=%ldx%ld at=%ld,%ld\n", client.right, client.bottom, origin.x, origin.y);
    ::EnumChildWindows(dialog, printControl, 0);
    checkForm();
    return 0;
}
