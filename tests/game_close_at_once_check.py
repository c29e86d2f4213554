#!/usr/bin/env python3
# A close or a quit that comes the moment the game's window first appears ends the game: the window manager's close
# (asked for on the root window, as a taskbar or a close key does; sent to the window itself where no window manager
# runs), then, in a second start, SIGTERM. Each must end the game within the limit (seconds) after it was sent, with
# exit status 0 and the session log closed.
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_close_at_once_check.py <dist> <work> <manager> <limit>
import ctypes
import os
import signal
import subprocess
import sys
import time

from screen_game import Game, Screen, fail, fresh_folder, start_window_manager

CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY_AND_REDIRECT = (1 << 19) | (1 << 20)


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def first_window(screen, game):
    """The game's window the moment the X server has it viewable: a top-level window named "Velmorine" (or, under a
    window manager, the window in a frame)."""
    x11 = screen.x11
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]

    def windows_below(window, depth):
        root, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        children = ctypes.POINTER(ctypes.c_ulong)()
        if not x11.XQueryTree(screen.display, window, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count)):
            return []
        found = [children[i] for i in range(count.value)]
        if children:
            x11.XFree(children)
        return found + [w for child in found if depth > 0 for w in windows_below(child, depth - 1)]

    def viewable(window):
        attributes = ctypes.create_string_buffer(256)  # XWindowAttributes: map_state at byte 92 on x86-64
        return x11.XGetWindowAttributes(screen.display, window, attributes) and \
            int.from_bytes(attributes.raw[92:96], "little") == 2  # IsViewable

    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if not game.running():
            fail("the game ended before its window appeared")
        for window in windows_below(screen.root, 2):
            name = ctypes.c_char_p()
            if x11.XFetchName(screen.display, window, ctypes.byref(name)) and name.value == b"Velmorine" and \
                    viewable(window):
                return window
        time.sleep(0.005)
    fail("the game's window did not appear")


def close(screen, window, manager):
    x11 = screen.x11
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    event = ClientMessage(type=CLIENT_MESSAGE, window=window, format=32)
    if manager == "none":
        event.message_type = x11.XInternAtom(screen.display, b"WM_PROTOCOLS", 0)
        event.data[0] = x11.XInternAtom(screen.display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(screen.display, window, 0, 0, ctypes.byref(event))
    else:
        event.message_type = x11.XInternAtom(screen.display, b"_NET_CLOSE_WINDOW", 0)
        event.data[1] = 2  # asked for by the person
        x11.XSendEvent(screen.display, screen.root, 0, SUBSTRUCTURE_NOTIFY_AND_REDIRECT, ctypes.byref(event))
    x11.XSync(screen.display, 0)


def ended_within(game, since, limit, how):
    try:
        status = game.process.wait(30)
    except subprocess.TimeoutExpired:
        game.process.kill()
        fail("the game was still running 30 seconds after %s at its window's first appearance" % how)
    took = time.monotonic() - since
    print("the game ended %.2f s after %s at its window's first appearance" % (took, how))
    if took > limit:
        fail("the game took %.2f s to end after %s, more than %s" % (took, how, limit))
    game.ended_cleanly(status)


# A window that goes while it is looked at (the game's, as it ends) is no error of this script's.
IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


def main():
    dist, work, manager, limit = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    screen = Screen()
    screen.x11.XSetErrorHandler(IGNORE_X_ERRORS)
    start_window_manager(manager, work)
    for how in ("the window manager's close", "SIGTERM"):
        folder = os.path.join(work, "signal" if how == "SIGTERM" else "close")
        fresh_folder(folder)
        game = Game(dist, folder, screen)
        window = first_window(screen, game)
        if how == "SIGTERM":
            game.process.send_signal(signal.SIGTERM)
        else:
            close(screen, window, manager)
        ended_within(game, time.monotonic(), limit, how)


if __name__ == "__main__":
    main()
