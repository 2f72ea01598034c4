#pragma once

// Our own connection to the X server, opened on first use, for the questions
// that Qt does not answer. Include only from .cpp files of platform/x11 and
// of the toolkit's windows on X11 (platform/qt).

#include <X11/Xlib.h>

namespace platform {

class X11Connection {
public:
    // nullptr when no display can be opened.
    static Display* display();
};

// Counts X protocol errors on our connection while it lives. Xlib's default
// handler would end the process; ours only records the error.
class X11ErrorTrap {
public:
    X11ErrorTrap();
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server to answer what was sent, then says whether any
    // request since the trap was set failed.
    bool failed();

private:
    unsigned long m_errorsBefore;
    XErrorHandler m_previous;
};

} // namespace platform
