"""The X11 calls the program tests need to reach the game's window on their
private Xvfb server without a window manager or xdotool: ctypes over libX11,
the display named by DISPLAY.

A window listed by `windows()` may be gone by the time a request names it
(the program makes a short-lived window at start-up, and a test may make
its own), and one not yet mapped refuses the focus. Xlib's default error
handler would end the driver on either, leaving the program without its
input until the test's timeout, so importing this module installs a handler
that notes those two errors on standard error and goes on."""

import ctypes
import ctypes.util
import os
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCreateSimpleWindow.restype = ctypes.c_ulong
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]


class XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


BadWindow, BadMatch = 3, 8
error_names = {BadWindow: "BadWindow", BadMatch: "BadMatch"}


def note_error(_display, error):
    e = error.contents
    if e.error_code not in error_names:
        # Anything else is a mistake of the driver's own, not a race: end as
        # Xlib's handler would.
        print("xwindows: X error %d from request %d on 0x%x" % (e.error_code, e.request_code, e.resourceid),
              file=sys.stderr, flush=True)
        os._exit(1)
    print("xwindows: ignored %s from request %d on window 0x%x" %
          (error_names[e.error_code], e.request_code, e.resourceid), file=sys.stderr, flush=True)
    return 0


error_handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(XErrorEvent))
# Kept in a module variable: the C side holds only a pointer to it.
error_handler = error_handler_type(note_error)
x11.XSetErrorHandler.argtypes = [error_handler_type]
x11.XSetErrorHandler(error_handler)

display = x11.XOpenDisplay(None)
root = x11.XDefaultRootWindow(display)


def windows():
    """The top-level windows: the game's, and any the test made."""
    r, p, n = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    children = ctypes.POINTER(ctypes.c_ulong)()
    x11.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n))
    return [children[i] for i in range(n.value)]


def wait_for_window(seconds=60):
    for _ in range(int(seconds * 10)):
        if windows():
            return
        time.sleep(0.1)
