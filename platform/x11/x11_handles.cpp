/*
 * Reads a window property of 32-bit items into a vector, and frees the memory Xlib returns for it
 * on every path, whether or not the read succeeds.
 */
#include "platform/x11/x11_handles.h"

namespace platform {

std::vector<unsigned long> ReadListProperty(Display* dpy, Window window, Atom property, Atom type, long length)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    const int status
        = XGetWindowProperty(dpy, window, property, 0, length, False, type, &actualType, &format, &count, &after, &raw);
    // Owned before the checks, so `raw` is freed even when the status, type or format is refused.
    X11Memory<unsigned char> data(raw);
    // A property longer than `length` items is cut there; the rest of it is left unread.
    if (status != Success || actualType != type || format != 32 || !data)
        return {};
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data.get());
    return std::vector<unsigned long>(items, items + count);
}

} // namespace platform
