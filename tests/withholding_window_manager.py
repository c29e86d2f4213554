#!/usr/bin/env python3
# A window manager that takes every map request and never grants one, as one that hangs or is ending does: a window
# shown meanwhile stays off the screen, and a program that waits for its map waits. Prints "ready" once it holds the
# screen, then "map request 0x<window>" for each request, a line each, flushed.
#   python3 withholding_window_manager.py        (DISPLAY names the screen; ended by a signal)
import ctypes
import ctypes.util
import sys

SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
MAP_REQUEST = 20


class MapRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map_request", MapRequestEvent), ("pad", ctypes.c_long * 24)]


def main():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display to hold")
    # Another window manager holding the screen makes this an error, which ends the program (Xlib's default).
    x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_REDIRECT_MASK)
    x11.XSync(display, 0)
    print("ready", flush=True)
    event = XEvent()
    while True:
        x11.XNextEvent(display, ctypes.byref(event))
        if event.type == MAP_REQUEST:
            print("map request 0x%x" % event.map_request.window, flush=True)


if __name__ == "__main__":
    main()
