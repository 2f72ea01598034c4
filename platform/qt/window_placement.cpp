#include "platform/ui/window_placement.h"

// Qt first: Xlib defines macros (Bool, Status, None) that Qt's headers use as names.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_handles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace platform {

namespace {

    struct FrameExtents {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };

    // Whether a window manager runs (its check window names itself, so that a
    // stale property left by one that has gone does not count) and answers
    // _NET_REQUEST_FRAME_EXTENTS.
    bool windowManagerGivesExtents(Display* dpy)
    {
        const Window root = DefaultRootWindow(dpy);
        const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
        const std::vector<unsigned long> checkWindow = ReadListProperty(dpy, root, check, XA_WINDOW, 1);
        if (checkWindow.size() != 1 || ReadListProperty(dpy, checkWindow[0], check, XA_WINDOW, 1) != checkWindow)
            return false;
        const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
        for (const unsigned long atom :
            ReadListProperty(dpy, root, XInternAtom(dpy, "_NET_SUPPORTED", False), XA_ATOM, 4096))
            if (atom == request)
                return true;
        return false;
    }

    // The frame that the window manager will put around the window, asked for
    // before the window is mapped, so that the window goes to its place at once
    // instead of jumping there after it appears. No window manager: no frame.
    FrameExtents frameExtentsBeforeMapping(unsigned long windowId)
    {
        Display* dpy = X11Connection::display();
        if (dpy == nullptr)
            return {};
        X11ErrorTrap trap;
        if (!windowManagerGivesExtents(dpy))
            return {};
        XEvent request {};
        request.xclient.type = ClientMessage;
        request.xclient.window = windowId;
        request.xclient.message_type = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
        request.xclient.format = 32;
        XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XFlush(dpy);
        const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
        // The window manager answers at once; a quarter second bounds a slow one.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const std::vector<unsigned long> values = ReadListProperty(dpy, windowId, extents, XA_CARDINAL, 4);
            if (values.size() == 4)
                return { static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                    static_cast<int>(values[3]) };
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return {};
    }

} // namespace

void CentreFrameOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    FrameExtents frame;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        frame = frameExtentsBeforeMapping(window.winId());
        // The window manager counts device pixels; widgets count logical ones.
        const qreal ratio = screen->devicePixelRatio();
        auto logical = [ratio](int pixels) { return static_cast<int>(std::lround(pixels / ratio)); };
        frame = { logical(frame.left), logical(frame.right), logical(frame.top), logical(frame.bottom) };
    }
    const QSize client = window.size();
    const QSize outer = client + QSize(frame.left + frame.right, frame.top + frame.bottom);
    const QRect area = screen->availableGeometry();
    const QPoint outerTopLeft(
        area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    window.setGeometry(QRect(outerTopLeft + QPoint(frame.left, frame.top), client));
}

} // namespace platform
