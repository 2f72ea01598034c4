#!/usr/bin/env python3
"""Small X requests the window tests need and no command-line tool offers,
made through libX11 with ctypes.

  x_probe.py grabbed
      prints "keyboard" and/or "pointer" for each that another client holds
      grabbed, or "none".
  x_probe.py screenshot-pixmap WINDOW LEFT RIGHT
      gives WINDOW the property _SCREENSAVER_SCREENSHOT naming a pixmap of the
      root's size, as a screen-saver daemon does: its left half in the colour
      LEFT, its right half in RIGHT (both RRGGBB). Prints "ready" and keeps the
      pixmap until it is ended.
  x_probe.py wallpaper-pixmap LEFT RIGHT
      the same for the desktop's wallpaper, as a file manager sets it: the
      root window's property _XROOTPMAP_ID and its background. Takes both
      away again when it is ended.
"""
import ctypes
import signal
import sys

x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultScreen.argtypes = [ctypes.c_void_p]
x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
x.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                           ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCreatePixmap.restype = ctypes.c_ulong
x.XCreatePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
x.XCreateGC.restype = ctypes.c_void_p
x.XCreateGC.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_void_p]
x.XSetForeground.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_ulong]
x.XFillRectangle.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_uint]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                              ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x.XDeleteProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
x.XSetWindowBackgroundPixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
x.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
x.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

GRAB_SUCCESS = 0
XA_PIXMAP = 20


def grabbed(dpy):
    root = x.XDefaultRootWindow(dpy)
    held = []
    if x.XGrabKeyboard(dpy, root, 0, 1, 1, 0) != GRAB_SUCCESS:
        held.append("keyboard")
    else:
        x.XUngrabKeyboard(dpy, 0)
    if x.XGrabPointer(dpy, root, 0, 0, 1, 1, 0, 0, 0) != GRAB_SUCCESS:
        held.append("pointer")
    else:
        x.XUngrabPointer(dpy, 0)
    x.XSync(dpy, 0)
    print(" ".join(held) if held else "none")


def halves_pixmap(dpy, left, right):
    screen = x.XDefaultScreen(dpy)
    root = x.XDefaultRootWindow(dpy)
    width, height = x.XDisplayWidth(dpy, screen), x.XDisplayHeight(dpy, screen)
    pixmap = x.XCreatePixmap(dpy, root, width, height, x.XDefaultDepth(dpy, screen))
    gc = x.XCreateGC(dpy, pixmap, 0, None)
    x.XSetForeground(dpy, gc, left)
    x.XFillRectangle(dpy, pixmap, gc, 0, 0, width // 2, height)
    x.XSetForeground(dpy, gc, right)
    x.XFillRectangle(dpy, pixmap, gc, width // 2, 0, width - width // 2, height)
    return pixmap


def set_pixmap_property(dpy, window, name, pixmap):
    value = ctypes.c_ulong(pixmap)
    atom = x.XInternAtom(dpy, name, 0)
    x.XChangeProperty(dpy, window, atom, XA_PIXMAP, 32, 0, ctypes.byref(value), 1)
    return atom


def hold_until_ended(dpy, on_end=lambda: None):
    x.XSync(dpy, 0)
    print("ready", flush=True)

    def end(*_):
        on_end()
        sys.exit(0)
    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    signal.pause()


def screenshot_pixmap(dpy, window, left, right):
    set_pixmap_property(dpy, window, b"_SCREENSAVER_SCREENSHOT", halves_pixmap(dpy, left, right))
    hold_until_ended(dpy)


def wallpaper_pixmap(dpy, left, right):
    root = x.XDefaultRootWindow(dpy)
    pixmap = halves_pixmap(dpy, left, right)
    atom = set_pixmap_property(dpy, root, b"_XROOTPMAP_ID", pixmap)
    x.XSetWindowBackgroundPixmap(dpy, root, pixmap)
    x.XClearWindow(dpy, root)

    def take_away():
        x.XDeleteProperty(dpy, root, atom)
        x.XSetWindowBackground(dpy, root, 0)
        x.XClearWindow(dpy, root)
        x.XSync(dpy, 0)
    hold_until_ended(dpy, take_away)


def main():
    dpy = x.XOpenDisplay(None)
    if not dpy:
        sys.exit("x_probe: cannot open the display")
    if sys.argv[1:2] == ["grabbed"]:
        grabbed(dpy)
    elif sys.argv[1:2] == ["screenshot-pixmap"] and len(sys.argv) == 5:
        screenshot_pixmap(dpy, int(sys.argv[2], 0), int(sys.argv[3], 16), int(sys.argv[4], 16))
    elif sys.argv[1:2] == ["wallpaper-pixmap"] and len(sys.argv) == 4:
        wallpaper_pixmap(dpy, int(sys.argv[2], 16), int(sys.argv[3], 16))
    else:
        sys.exit(__doc__)


main()
