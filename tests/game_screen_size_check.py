#!/usr/bin/env python3
# The screen's size changed under the running game (`xrandr -s`, as when a laptop docks or a player picks another
# resolution): after each change the game's picture is shown as at a start at that size (under a window manager its
# window the screen's size, with none the program's window in the middle of the screen, the picture as large as the
# window's height or width allows, centred), the main menu is whole there, and the clicks land where the pointer
# points: a click on Options opens the options form and a click on Back brings the main menu back. Xvfb has one size
# only, so the game runs on a nested X server (Xephyr, which takes `xrandr -s`) in an Xvfb of the check's own; the
# screen at each size is kept in the work folder (<size>.png).
#   python3 game_screen_size_check.py <dist> <work> <manager> <first size> <sizes, comma-separated> <first display>
import ctypes
import os
import signal
import subprocess
import sys

import window_manager
from game_logout_check import XServer, prepared
from game_manager_changes_check import Desktop, Session, game_window, verdict
from screen_game import SETTLE_TIMEOUT, Game, Screen, save_png

LARGEST = "1600x1200"  # the host screen, and the largest size the nested one takes


class NestedServer(XServer):
    """Xephyr in the host's X server, resizable, on the first free display number from the one given; its clients are
    told it through DISPLAY."""

    KIND = "nested X server"

    def command(self, number, size, ready_fd):
        return ["Xephyr", ":%d" % number, "-displayfd", str(ready_fd), "-screen", size, "-resizeable", "-nolisten",
                "tcp", "-noreset"]


def root_size(screen):
    """The root window's size as the X server has it now (Xlib's record of the screen is the connection's first)."""
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    screen.x11.XGetGeometry(screen.display, screen.root, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                            ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
    return width.value, height.value


def resized(session, size):
    """The screen set to the size; once the X server has it, the check's own idea of the screen follows."""
    subprocess.run(["xrandr", "-s", size], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wanted = tuple(int(v) for v in size.split("x"))
    session.game.until("the screen at %s" % size, lambda: root_size(session.screen) == wanted)
    session.screen.width, session.screen.height = wanted


def placed(session, managed):
    """The game's window as at a start: the screen's size under a manager, in the middle of the screen with none."""
    left, top, width, height = session.desktop.geometry()
    screen_width, screen_height = session.screen.width, session.screen.height
    if managed:
        return (left, top, width, height) == (0, 0, screen_width, screen_height)
    return (left, top) == ((screen_width - width) // 2, (screen_height - height) // 2)


def checked(session, size, managed):
    """None where the game follows the new size, shown whole and answering; else why not."""
    if not session.within(lambda: placed(session, managed)):
        return "the window was not placed as at a start (%dx%d at (%d, %d))" % tuple(
            session.desktop.geometry()[i] for i in (2, 3, 0, 1))
    if not session.shown():
        return "the main menu was not shown whole"
    save_png(os.path.join(session.game.work, "%s.png" % size), session.screen.grab(whole=True))
    if not session.click_through():
        return "a click on Options did not open the options form"
    if not session.click_through():
        return "a click on Back did not bring the main menu back"
    return None


def run(dist, work, manager, first_size, sizes, first):
    what = "the screen's size changed under the game under %s" % manager
    host = XServer(LARGEST, first)
    nested = game = running = None
    failures = []
    try:
        prepared(work)
        nested = NestedServer(first_size, first + 1)
        screen = Screen()
        desktop = Desktop(screen)
        running = window_manager.start_window_manager(manager, work)
        game = Game(dist, work, screen)
        desktop.window = game.until("the game's window", game_window)
        if running:
            game.until("%s holding the game's window" % manager, desktop.held)
        session = Session(game, desktop, what)
        session.record_pages(managed=running is not None)
        for size in sizes:
            resized(session, size)
            why = checked(session, size, running is not None)
            if why:
                save_png(os.path.join(work, "failed-%s.png" % size), screen.grab(whole=True))
                failures.append("%s: %s; %s" % (size, why, desktop.described()))
        game.process.send_signal(signal.SIGTERM)
        status = game.ending("%s: the desktop's quit" % what, SETTLE_TIMEOUT)[0]
    finally:
        if game and game.running():
            game.process.kill()
        if running:
            running.close()
        for server in (nested, host):
            if server:
                server.process.kill()
                server.process.wait()
    shown = len(sizes) - len(failures)
    verdict(what, "%d of %d sizes shown whole and answering" % (shown, len(sizes)), failures, status)


def main():
    dist, work, manager, first_size, sizes, first = sys.argv[1:7]
    run(dist, work, manager, first_size, sizes.split(","), int(first))


if __name__ == "__main__":
    main()
