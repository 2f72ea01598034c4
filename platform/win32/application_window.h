#pragma once

// The application's own top-level window for the settings role: a window
// without size that carries the program's task-bar button with the
// application title, owns the settings dialog, and is itself owned by the
// window of the program that asked for the settings.

#include <windows.h>

#include <cstdint>
#include <string>

namespace win32 {

class ApplicationWindow {
public:
    // `callerWindow` is the window the settings are modal to while they show;
    // 0 (or a handle that names no window) takes the window in the
    // foreground, as Windows' own screen savers do.
    ApplicationWindow(const std::string& title, uint32_t callerWindow);
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    // The owner for the dialog; nullptr when the window could not be made.
    HWND Handle() const { return m_window; }

private:
    HWND m_window = nullptr;
    HWND m_caller = nullptr; // disabled by us while the settings show
};

// The window of the program that asked for the settings: the named one, else
// the foreground window. Never the desktop or the shell's window, which must
// stay usable, and never a window of this process.
HWND CallerWindow(uint32_t named);

} // namespace win32
