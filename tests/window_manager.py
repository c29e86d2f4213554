#!/usr/bin/env python3
"""A window manager started for an on-screen check, awaited until it holds the screen: it has taken the root window's
redirection (every map request goes to it), and one that follows the desktop's conventions (EWMH) has then named
itself through _NET_SUPPORTING_WM_CHECK, the last of its preparations. Measured on Xvfb from each one's start:
openbox takes the redirection at 0.27 s and names itself at 0.32 s, matchbox at 0.13 s and 0.37 s, i3 at 0.27 s and
0.35 s, metacity at 1.03 s for both, icewm at 0.43 s and 0.44 s, fluxbox at 0.15 s and 0.68 s; twm only takes the
redirection. Until it names itself, a manager may still be adopting the windows already there, and a program that
reads its conventions then finds none.
From a shell, for a manager it started itself:
  python3 window_manager.py <its process id> <its command name>"""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

# Seconds a manager may take to hold the screen before the check fails: generous, for a loaded machine.
HOLD_TIMEOUT = 60.0
# The managers that never name themselves through _NET_SUPPORTING_WM_CHECK: the redirection is all they take.
WITHOUT_CONVENTIONS = ("twm",)
SUBSTRUCTURE_REDIRECT_MASK = 1 << 20


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Root:
    """The root window of DISPLAY, read on a connection of its own."""

    def __init__(self):
        x11 = self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
            ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XSetErrorHandler.restype = ctypes.c_void_p  # the handler before, put back once the looks are done
        x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("FAILED: no X display to start a window manager on")
        self.window = x11.XDefaultRootWindow(self.display)
        self.check = x11.XInternAtom(self.display, b"_NET_SUPPORTING_WM_CHECK", 0)

    def redirected(self):
        """Whether a client has taken the redirection of the root's children, as only a window manager does."""
        attributes = WindowAttributes()
        self.x11.XGetWindowAttributes(self.display, self.window, ctypes.byref(attributes))
        return bool(attributes.all_event_masks & SUBSTRUCTURE_REDIRECT_MASK)

    def window_named_by(self, window):
        """The window that the window's _NET_SUPPORTING_WM_CHECK names, or None."""
        kind, size, count, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if self.x11.XGetWindowProperty(self.display, window, self.check, 0, 1, 0, 0, ctypes.byref(kind),
                                       ctypes.byref(size), ctypes.byref(count), ctypes.byref(left),
                                       ctypes.byref(data)) != 0:
            return None
        named = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0] if data.value and count.value else None
        if data.value:
            self.x11.XFree(data)
        return named if size.value == 32 else None

    def named_manager(self):
        """Whether a running manager names itself: the root's _NET_SUPPORTING_WM_CHECK names a window whose own
        names itself (a window left named by a manager that has ended is gone, and names nothing)."""
        window = self.window_named_by(self.window)
        return window is not None and self.window_named_by(window) == window

    def close(self):
        self.x11.XCloseDisplay(self.display)


# An X error while the screen is looked at (the named window gone between the two reads) is an answer of "no", not an
# end of the program.
IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


def holds_the_screen(root, manager):
    if not root.redirected():
        return False
    return os.path.basename(manager.split()[0]) in WITHOUT_CONVENTIONS or root.named_manager()


def await_holding(manager, ended):
    """Returns once the manager holds the screen; None, or what went wrong: it ended (ended() says how) or the time
    ran out."""
    root = Root()
    previous = root.x11.XSetErrorHandler(ctypes.cast(IGNORE_X_ERRORS, ctypes.c_void_p))
    try:
        deadline = time.monotonic() + HOLD_TIMEOUT
        while not holds_the_screen(root, manager):
            how = ended()
            if how:
                return "the window manager %s ended (%s) before it held the screen" % (manager, how)
            if time.monotonic() > deadline:
                return ("the window manager %s did not hold the screen within %g s (looked for the root's redirection "
                        "taken and, from a manager with the desktop's conventions, _NET_SUPPORTING_WM_CHECK)" %
                        (manager, HOLD_TIMEOUT))
            time.sleep(0.01)
        return None
    finally:
        root.x11.XSetErrorHandler(previous)
        root.close()


def start_window_manager(manager):
    """The window manager named (a command line; "none" for none), once it holds the screen; it runs until the X
    server ends. Its process, or None for none."""
    if manager == "none":
        return None
    process = subprocess.Popen(manager.split(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failure = await_holding(manager, lambda: process.poll() is not None and "exit status %d" % process.returncode)
    if failure:
        process.kill()
        sys.exit("FAILED: " + failure)
    return process


def process_ended(pid):
    """How a process that is not this one's child ended (it is gone, or a zombie its parent has not yet reaped), or
    None while it runs."""
    try:
        with open("/proc/%d/stat" % pid) as file:
            state = file.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "gone"
    return "ended" if state in ("Z", "X") else None


def main():
    pid, manager = int(sys.argv[1]), sys.argv[2]
    failure = await_holding(manager, lambda: process_ended(pid))
    if failure:
        sys.exit("FAILED: " + failure)


if __name__ == "__main__":
    main()
