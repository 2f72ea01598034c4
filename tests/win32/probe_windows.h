#pragma once

// What the test probes ask of the windows of another program.

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <string>

namespace probe {

inline std::string TextOf(HWND window)
{
    wchar_t text[1024] = {};
    ::GetWindowTextW(window, text, 1024);
    return win32::Utf8FromWide(text);
}

inline std::string ClassOf(HWND window)
{
    wchar_t name[256] = {};
    ::GetClassNameW(window, name, 256);
    return win32::Utf8FromWide(name);
}

// The visible top-level window of this class and caption (either may be
// nullptr), waited for up to 15 s; nullptr when none shows.
inline HWND WaitForVisibleWindow(const wchar_t* windowClass, const wchar_t* caption)
{
    for (int i = 0; i < 150; ++i) {
        HWND found = ::FindWindowW(windowClass, caption);
        if (found && ::IsWindowVisible(found))
            return found;
        ::Sleep(100);
    }
    return nullptr;
}

} // namespace probe
