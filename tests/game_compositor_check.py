#!/usr/bin/env python3
# The game on a desktop with a compositor, or with none, while the player hides it and brings it back, or its window
# manager changes under it, judged as a player judges it: after each change the page that showed is on the screen
# whole, the game's window has the keyboard without a click where it had it before, under a manager the window fills
# the screen as it did at the start, the first click on the page's button (Options on the main menu, Back on the
# options form) is answered, and so is the next one back.
# The compositor runs before the manager and the game, and is awaited until it holds the screen (the owner of the
# _NET_WM_CM_S0 selection): none, picom (its xrender backend), xcompmgr, or the manager's own (xfwm4 --compositor=on).
# The changes (each checked; the count given, 10 by default):
#   second-start  F11 hides the game; a second start of it ends with status 0 once the game is back, and before the
#                 pointer moves the game's cursor is drawn where the pointer is
#   replaced      the manager is replaced by another of its kind (`--replace`)
#   restarted     the manager ends, with none after it, and is started again (both checked)
# The run has an X server of its own (Xvfb) of the size given, on the first free display number from the one given.
# It prints how many changes left the game shown and answering, and fails if one did not; the screen of each failure
# is kept in the work folder (failed-<n>.png).
#   python3 game_compositor_check.py <dist> <work> <manager> <compositor> <change> <size> <first display> [<count>]
import ctypes
import os
import subprocess
import sys
import time

import window_manager
from game_manager_changes_check import run_session
from screen_game import MENU_PROBE, SETTLE_TIMEOUT, fail, key

COMPOSITORS = {"none": None, "own": None, "picom": ["picom", "--backend", "xrender"], "xcompmgr": ["xcompmgr"]}
CHANGES = ("second-start", "replaced", "restarted")
IS_VIEWABLE = 2  # the map state of a window on the screen


class Compositor:
    """A compositor of the run's own, once it holds the screen: it owns the screen's _NET_WM_CM_S0 selection."""

    def __init__(self, name, desktop, work):
        self.process = None
        if not COMPOSITORS[name]:
            return
        self.process = subprocess.Popen(COMPOSITORS[name], env=dict(os.environ, HOME=work), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        x11, display = desktop.x11, desktop.display
        x11.XGetSelectionOwner.restype = ctypes.c_ulong
        x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        selection = x11.XInternAtom(display, b"_NET_WM_CM_S0", 0)
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while not x11.XGetSelectionOwner(display, selection):
            if self.process.poll() is not None:
                fail("%s ended (exit status %d) before it held the screen" % (name, self.process.returncode))
            if time.monotonic() > deadline:
                fail("%s did not hold the screen within %g s" % (name, SETTLE_TIMEOUT))
            time.sleep(0.01)

    def close(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def viewable(desktop):
    """The game's window is on the screen: mapped, and so is every window it is in."""
    attributes = window_manager.WindowAttributes()
    desktop.x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                 ctypes.POINTER(window_manager.WindowAttributes)]
    if not desktop.x11.XGetWindowAttributes(desktop.display, desktop.window, ctypes.byref(attributes)):
        return False
    return attributes.map_state == IS_VIEWABLE


def full_screen(session):
    left, top, width, height = session.desktop.geometry()
    return (left, top, width, height) == (0, 0, session.screen.width, session.screen.height)


def judge(session, change, managed):
    """After a change: the page whole, the keyboard the game's without a click, full screen under a manager, the first
    click on the page's button answered, and the click back. A failure is counted and its screen kept."""
    session.managed = managed
    tried, good = session.tried.get(change, (0, 0))
    page = session.page
    if not session.shown():
        session.failed(change, "the %s was not shown whole" % page)
    elif not session.within(session.desktop.focused):
        session.failed(change, "the game's window did not have the keyboard")
    elif managed and not session.within(lambda: full_screen(session)):
        session.failed(change, "the game's window did not fill the screen")
    elif not session.click_through():
        session.failed(change, "the game did not answer the first click on the %s" % page)
    elif not session.click_through():
        session.failed(change, "the game did not answer the click back to the %s" % page)
    else:
        good += 1
    session.tried[change] = (tried + 1, good)


def pointer_place(session):
    """Where the desktop's pointer is, in game pixels."""
    x, y = session.screen.pointer()
    origin, scale = session.screen.origin, session.screen.scale
    return int((x - origin[0]) / scale), int((y - origin[1]) / scale)


def cursor_at_pointer(session):
    """The game's cursor drawn where the pointer is, the pointer not moved since the game came back; None, or where
    the pointer is, in game pixels, where the cursor is not."""
    session.picture()
    place = pointer_place(session)
    shows = session.game.cursor_at(place)
    return None if session.within(lambda: shows(session.screen.grab())) else place


def hidden_and_started_again(session, count):
    game, desktop = session.game, session.desktop
    for _ in range(count):
        session.picture()
        session.put_pointer(MENU_PROBE)
        if cursor_at_pointer(session):
            fail("the game's cursor did not come to the pointer before F11")
        key("F11")
        game.until("the game's window off the screen after F11", lambda: not viewable(desktop))
        second = game.start()
        try:
            status = second.wait(SETTLE_TIMEOUT)
        except subprocess.TimeoutExpired:
            second.kill()
            fail("the second start did not end within %g s" % SETTLE_TIMEOUT)
        # A game left off the screen leaves nothing to check further.
        why = None
        if status != 0:
            why = "the second start ended with %d" % status
        elif not viewable(desktop):
            why = "the second start ended with 0, the game's window off the screen"
        else:
            away = cursor_at_pointer(session)
            why = away and "the game's cursor was not drawn where the pointer is, at %s" % (away,)
        if why:
            tried, good = session.tried.get("second start", (0, 0))
            session.failed("second start", why)
            session.tried["second start"] = (tried + 1, good)
            return
        judge(session, "second start", managed=True)


def changes(session, managers, change, count):
    if change == "second-start":
        hidden_and_started_again(session, count)
        return
    for _ in range(count):
        if change == "replaced":
            managers.start(replacing=True)
            judge(session, "replaced", managed=True)
            continue
        managers.end()
        judge(session, "ended", managed=False)
        managers.start()
        judge(session, "started again", managed=True)


def run(dist, work, manager, compositor, change, size, first, count):
    if compositor == "own":
        manager += " --compositor=on"
    run_session(dist, work, size, first, "%s with %s compositor, %s %d times" % (manager, compositor, change, count),
                manager, lambda session, managers: changes(session, managers, change, count),
                beside=lambda desktop: Compositor(compositor, desktop, work))


def main():
    dist, work, manager, compositor, change, size, first = sys.argv[1:8]
    count = int(sys.argv[8]) if len(sys.argv) > 8 else 10
    if compositor not in COMPOSITORS:
        fail("the compositor is one of %s, not %s" % (", ".join(COMPOSITORS), compositor))
    if change not in CHANGES:
        fail("the change is one of %s, not %s" % (", ".join(CHANGES), change))
    run(dist, work, manager, compositor, change, size, int(first), count)


if __name__ == "__main__":
    main()
