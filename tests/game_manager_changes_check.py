#!/usr/bin/env python3
# Window managers that come and go under the game, many times in one session: after every change the game's picture
# is on the screen whole, its window takes the keyboard, and the game answers the mouse. The game stays in its main menu
# and its options form. Each check brings the pointer from the screen's corner to an empty corner of the picture (a
# manager whose focus follows the pointer gives the window the keyboard as it enters), waits for the form whole,
# clicks there (one whose focus follows a click gives it then, as a person gives it to a window) and waits for the
# keyboard on the game's window, then clicks the form's button (Options on the main menu, Back on the options form)
# and waits for the other form whole.
# The changes (ten of the kind given, each checked, and what comes between them checked too):
#   restarted  the manager runs as the game starts; it ends with none after it (asked to, its end awaited), is started
#              again, ends again, ...
#   started    the game starts with no window manager; the manager is started after it, ends, is started again, ...
#   replaced   the manager runs as the game starts and is replaced by another of its kind (`--replace`), again and
#              again; a manager that cannot be replaced (matchbox, fluxbox, twm) meets `openbox --replace`, which it
#              refuses, and then ends and is started again
# A manager has taken the game's window once it holds the screen and has the window in a frame of its own, or, for one
# that leaves it in none (metacity, a window without decorations), lists it among those it manages (EWMH); it has let
# go of it once its process has ended, none holds the screen, and the window is the root's.
# Each manager is started as players run it and awaited until it holds the screen (window_manager.py), and its end
# until none holds it. The run has an X server of its own (Xvfb) of the size given, on the first display number from
# the one given that is free. It prints how many changes of each kind left the game shown and answering, and fails if
# one did not; the game goes on to the next change, and the screen of each failure is kept in the work folder
# (failed-<n>.png), beside the two forms as they were first seen (main-menu.png, options-form.png).
#   python3 game_manager_changes_check.py <dist> <work> <manager> <change> <size> <first display number> [<changes>]
import ctypes
import os
import re
import signal
import subprocess
import sys
import time

import window_manager
from game_arcade_screen_check import OPTIONS_BACK, OPTIONS_BUTTON
from game_logout_check import XServer, prepared
from screen_game import GAME_HEIGHT, GAME_WIDTH, LOOK_INTERVAL, SETTLE_TIMEOUT, Game, Screen, fail, save_png

CHANGES = ("restarted", "started", "replaced")
XA_WINDOW = 33  # the type of a property that names windows
# A window that goes while it is looked at (a manager's frame) is no error of this script's.
IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)
# Seconds from a change (the manager holding the screen, or gone) to the whole picture, and from a click to the page it
# opens: far more than the game needs, so that a loaded machine meets them too.
SHOWN_WITHIN = 10.0
# The game's pixels compared with the page as it first showed: a grid, but for the lines of hints (the main menu's
# under its title, the options form's at its foot), which tell of the control last pointed at, and for those within
# this many game pixels of the cursor (its picture, and a button it points at lit).
HINT_LINES = (range(96, 120), range(436, 460))
GRID = [(x, y) for x in range(10, GAME_WIDTH, 20) for y in range(10, GAME_HEIGHT, 20)
        if not any(y in line for line in HINT_LINES)]
CURSOR_ROOM = 48
# Each page, the button on it that opens the other, and the place of that button, where the other page has none.
PAGES = {"main menu": ("Options", OPTIONS_BUTTON, "options form"),
         "options form": ("Back", OPTIONS_BACK, "main menu")}
# Where the pointer waits while a page is first recorded: on neither page's buttons.
PARKED = (625, 15)
# Spots of each page in the colours it shows once it has faded in, and on the main menu whatever button the cursor
# lights: all of them but one.
FADED_IN = {"main menu": [((x, y), (32, 68, 139)) for x, y in ((230, 140), (230, 190), (230, 290), (230, 340),
                                                                (230, 390), (40, 440))],
            "options form": [((40, 20), (0, 44, 16)), ((200, 20), (0, 44, 16)), ((72, 108), (123, 230, 123)),
                             ((190, 300), (16, 40, 90)), ((470, 300), (16, 40, 90)), ((70, 400), (16, 40, 90))]}


def game_window():
    """The game's window, once it is made: of the game's name and at least the picture's size (GTK's hidden leader
    window has the name too)."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for window, width, height in re.findall(r'(0x[0-9a-f]+) "Velmorine": \(.*\)\s+(\d+)x(\d+)', tree):
        if int(width) >= GAME_WIDTH and int(height) >= GAME_HEIGHT:
            return int(window, 16)
    return None


def replaceable(manager):
    return manager not in ("matchbox-window-manager", "fluxbox", "twm")


class Desktop:
    """The X server's side: the game's window, and whether a manager has taken it. Asked through Xlib, as a program
    of the desktop asks, not through other programs: a check asks many times a second."""

    def __init__(self, screen):
        self.screen = screen
        self.window = None
        self.x11, self.display = screen.x11, screen.display
        declare_xlib(self.x11)
        self.x11.XSetErrorHandler(IGNORE_X_ERRORS)
        self.atoms = {name: self.x11.XInternAtom(self.display, name.encode(), 0)
                      for name in ("_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST")}

    def geometry(self):
        """The game's window's place on the screen and its size: left, top, width, height."""
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        x, y, left, top = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        if not self.x11.XGetGeometry(self.display, self.window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                     ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                     ctypes.byref(depth)):
            fail("the game's window is gone")
        self.x11.XTranslateCoordinates(self.display, self.window, root.value, 0, 0, ctypes.byref(left),
                                       ctypes.byref(top), ctypes.byref(child))
        return left.value, top.value, width.value, height.value

    def under_pointer(self):
        """Whether the desktop's pointer is over the game's window itself, not over a manager's frame around it."""
        root, child, mask = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
        x, y, inside_x, inside_y = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        if not self.x11.XQueryPointer(self.display, self.window, ctypes.byref(root), ctypes.byref(child),
                                      ctypes.byref(x), ctypes.byref(y), ctypes.byref(inside_x),
                                      ctypes.byref(inside_y), ctypes.byref(mask)):
            return False
        _, _, width, height = self.geometry()
        return 0 <= inside_x.value < width and 0 <= inside_y.value < height

    def focus(self):
        """The window that has the keyboard."""
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x11.XGetInputFocus(self.display, ctypes.byref(focus), ctypes.byref(revert))
        return focus.value

    def focused(self):
        """The game's window has the keyboard."""
        return self.focus() == self.window

    def parent(self):
        """The game's window's parent, and whether that is the root; None when the window is gone."""
        root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, self.window, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return None, False
        if children:
            self.x11.XFree(children)
        return parent.value, parent.value == root.value

    def windows_named(self, window, name):
        """The windows a property of kind WINDOW of the window names; none where it or the window is gone."""
        kind, size, count, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if self.x11.XGetWindowProperty(self.display, window, self.atoms[name], 0, 1024, 0, XA_WINDOW,
                                       ctypes.byref(kind), ctypes.byref(size), ctypes.byref(count),
                                       ctypes.byref(left), ctypes.byref(data)) != 0:
            return []
        named = []
        if data:
            if size.value == 32:
                named = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
            self.x11.XFree(data)
        return named

    def named_manager(self):
        """The window a manager names itself by on the root, where it names itself too; None."""
        named = self.windows_named(self.screen.root, "_NET_SUPPORTING_WM_CHECK")
        if named and self.windows_named(named[0], "_NET_SUPPORTING_WM_CHECK")[:1] == named[:1]:
            return named[0]
        return None

    def described(self):
        """Where the desktop has the game's window, for a failure's account: its parent, the manager's list of the
        windows it manages, and the keyboard's focus."""
        parent, on_root = self.parent()
        manager = self.named_manager()
        listed = manager is not None and self.window in self.windows_named(self.screen.root, "_NET_CLIENT_LIST")
        return "its parent %s%s, %s the manager's list (manager's window %s), the focus on %s (the window is %s)" % (
            hex(parent or 0), " (the root)" if on_root else "", "in" if listed else "not in",
            hex(manager) if manager else "none", hex(self.focus()), hex(self.window))

    def held(self, not_in=None):
        """A manager holds the screen and has taken the game's window: the window is in a frame of the manager's, or
        (metacity leaves a window without decorations in no frame) a manager that names itself lists it among the
        windows it manages (i3 started again lists none of those it had before). Not the frame given, which is a
        manager's that is going."""
        parent, on_root = self.parent()
        if parent is None or parent == not_in:
            return False
        if not on_root:
            return True
        return self.named_manager() is not None and self.window in self.windows_named(self.screen.root,
                                                                                      "_NET_CLIENT_LIST")

def declare_xlib(x11):
    """The Xlib calls the check makes beside those of screen_game.py."""
    ulong, place, size = ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint)
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ulong, place]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ulong, place, place, size, size, size, size]
    x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int, place, place, ulong]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ulong, ulong, ctypes.POINTER(ctypes.c_void_p), size]
    x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ulong, place, ulong, ulong,
                                       ctypes.POINTER(ctypes.c_void_p)]


class ScreenRows:
    """The screen's rows, each read from the X server as it is first asked for: a check reads a few hundred pixels
    many times a second, where the whole screen would cost the server megabytes each time."""

    def __init__(self, screen):
        self.screen, self.rows = screen, {}

    def colour(self, x, y):
        if y not in self.rows:
            self.rows[y] = self.screen.grab_rectangle(0, y, self.screen.width, 1)[0]
        blue, green, red = self.rows[y][x * 4:x * 4 + 3]
        return red, green, blue


class Session:
    """The game and the two pages it is checked on, as each first showed, and the tally of the changes. The picture
    is read from the whole screen where the game's window now is: under a manager the part of it on the screen (a
    manager places the window, and fluxbox may leave a window as large as the screen partly off it), with none the
    whole of it (the program places it then)."""

    def __init__(self, game, desktop, what):
        self.game, self.screen, self.desktop, self.what = game, game.screen, desktop, what
        self.page = "main menu"
        self.pages = {}
        self.managed = True  # whether a manager holds the screen
        self.put_at = []  # where the pointer was put, in game pixels, the last place last
        self.failures = []
        self.tried = {}  # by kind of change: how many were checked, and how many left the game shown and answering

    def picture(self):
        """The screen as it is now, the picture's place and scale taken from the game's window (a manager's frames
        may carry the game's name too)."""
        if not self.game.running():
            fail("%s: the game ended (exit status %s)" % (self.what, self.game.process.returncode))
        self.screen.fit(*self.desktop.geometry())
        return ScreenRows(self.screen)

    def on_screen(self, place):
        """The screen pixel at the middle of a game pixel, or None off the screen."""
        x, y = self.screen.to_screen(place)
        return (x, y) if 0 <= x < self.screen.width and 0 <= y < self.screen.height else None

    def colour(self, rows, place):
        """The (red, green, blue) of a game pixel as the screen shows it, or None off the screen."""
        spot = self.on_screen(place)
        return rows.colour(*spot) if spot else None

    def near(self, place):
        """The screen's pixels where the cursor stands at the place: its picture, or the button under it lit."""
        left, top = self.screen.to_screen((place[0] - 4, place[1] - 4))
        right, bottom = self.screen.to_screen((place[0] + 20, place[1] + 20))
        left, top = max(left, 0), max(top, 0)
        right, bottom = min(right, self.screen.width), min(bottom, self.screen.height)
        if right <= left or bottom <= top:
            return []
        return self.screen.grab_rectangle(left, top, right - left, bottom - top)

    def put_pointer(self, place):
        """The desktop's pointer moved as a mouse moves it, in counts, to where a place of the game's picture shows,
        or as near to it as the screen goes: a window manager may hold the pointer for a moment (as it gives the
        window the keyboard at a click), and a single warp made then is never the game's to see, where a hand's move
        goes on past the moment."""
        x, y = self.screen.to_screen(place)
        self.screen.count_to(min(max(x, 0), self.screen.width - 1), min(max(y, 0), self.screen.height - 1))
        self.put_at.append(place)

    def warp(self, x, y):
        """The desktop's pointer put at a place of the screen, as `xdotool mousemove` puts it."""
        self.screen.x11.XWarpPointer(self.screen.display, 0, self.screen.root, 0, 0, 0, 0, x, y)
        self.screen.x11.XSync(self.screen.display, 0)

    def record_pages(self, managed):
        """The main menu as it first shows, and the options form: the looks every later change must bring back. A
        click on the window first gives it the keyboard where the manager did not (metacity may leave a window it
        maps without), as a person would."""
        self.managed = managed
        self.picture()
        self.put_pointer(PARKED)
        self.game.until("the game's window with the keyboard", self.with_keyboard)
        for page, button in (("main menu", OPTIONS_BUTTON), ("options form", None)):
            self.page = page
            self.game.until("the %s faded in" % page, lambda: self.faded_in(self.picture()))
            self.pages[page] = self.recorded()
            if button and not self.point_and_press(button):
                fail("%s: the game's cursor did not come to %s" % (self.what, button))
        if not self.click_through():
            save_png(os.path.join(self.game.work, "failed-start.png"), self.screen.grab(whole=True))
            fail("%s: Back on the options form did not bring the main menu" % self.what)

    def faded_in(self, rows):
        spots = FADED_IN[self.page]
        colours = [(self.colour(rows, place), colour) for place, colour in spots]
        alike = [seen is not None and all(abs(a - b) <= 6 for a, b in zip(seen, colour)) for seen, colour in colours]
        return sum(alike) >= len(spots) - 1

    def recorded(self):
        """The colours of the grid's places on the page with the pointer parked, once the game's cursor shows there:
        kept by place, since the picture's scale changes with the window."""
        before = self.near(PARKED)
        self.put_pointer(PARKED)
        rows = self.game.until("the cursor parked on the %s" % self.page, lambda: self.rows_if(
            lambda rows: self.near(PARKED) != before and self.faded_in(rows)))
        save_png(os.path.join(self.game.work, "%s.png" % self.page.replace(" ", "-")), self.screen.grab(whole=True))
        return {spot: self.colour(rows, spot) for spot in GRID}

    def rows_if(self, test):
        rows = self.picture()
        return rows if test(rows) else None

    def off_places(self, page, rows):
        """The places of the grid where the picture differs from the page as recorded, but for those near the cursor
        (where the pointer is, where it was put before, for a game that has not followed it, and where it was as the
        page was recorded), and under a manager those off the screen."""
        x, y = self.screen.pointer()
        pointer = ((x - self.screen.origin[0]) / self.screen.scale, (y - self.screen.origin[1]) / self.screen.scale)
        near = [pointer, PARKED] + self.put_at[-2:]
        off = []
        for place in GRID:
            if any(abs(place[0] - cx) < CURSOR_ROOM and abs(place[1] - cy) < CURSOR_ROOM for cx, cy in near):
                continue
            old, new = self.pages[page][place], self.colour(rows, place)
            if old is None or (new is None and self.managed):
                continue
            if new is None or any(abs(a - b) > 40 for a, b in zip(old, new)):
                off.append((place, old, new))
        return off

    def whole(self, page):
        return not self.off_places(page, self.picture())

    def within(self, test):
        """Whether the test is met within the time allowed."""
        deadline = time.monotonic() + SHOWN_WITHIN
        while time.monotonic() < deadline:
            if not self.game.running():
                fail("%s: the game ended (exit status %s)" % (self.what, self.game.process.returncode))
            if test():
                return True
            time.sleep(LOOK_INTERVAL)
        return False

    def shown(self):
        """The page that should show is on the screen whole, wherever the window now is, with the pointer where it
        was as the page was recorded (a manager may have put it elsewhere, over a button that it lights). The pointer
        comes from the screen's corner, as a hand comes to the window: a manager whose focus follows the pointer gives
        the window the keyboard as it enters."""
        self.warp(0, 0)
        self.picture()
        self.put_pointer(PARKED)
        return self.within(lambda: self.whole(self.page))

    def with_keyboard(self):
        """A click where the pointer is parked, as a person gives a window the keyboard (a manager whose focus
        follows a click gives it then, and may keep the click to itself); whether the game's window then has it."""
        return self.press_at(PARKED) and self.within(self.desktop.focused)

    def press_at(self, place):
        """A click at the place once the pointer is over the game's window: a manager may move the window as it takes
        it (metacity puts it under a title bar whose close button is where the pointer was), and the pointer is put
        on the place again until it is over the window; whether it came there."""
        def over():
            if self.desktop.under_pointer():
                return True
            self.picture()  # where the window is now
            self.put_pointer(place)
            return False
        if not self.within(over):
            return False
        self.game.press()
        return True

    def point_and_press(self, place):
        """The pointer put on the place, and once the game's cursor shows there (or the button under it is lit), so
        that the press is the game's at that place, a click; whether the cursor came."""
        self.picture()
        before = self.near(place)
        self.put_pointer(place)
        return self.within(lambda: self.cursor_came(place, before)) and self.press_at(place)

    def cursor_came(self, place, before):
        self.picture()
        return self.near(place) != before

    def click_through(self):
        """A click on the page's button that opens the other page; whether the other page showed whole."""
        name, place, other = PAGES[self.page]
        if not self.point_and_press(place):
            return False
        self.page = other
        return self.within(lambda: self.whole(other))

    def check(self, change, managed):
        """After a change that leaves a manager holding the screen or none: the page shown whole, the window with the
        keyboard, and a click answered. A failure is counted and its screen kept."""
        self.managed = managed
        tried, good = self.tried.get(change, (0, 0))
        page = self.page
        if not self.shown():
            self.failed(change, "the %s was not shown whole" % page)
        elif not self.with_keyboard():
            self.failed(change, "the game's window did not get the keyboard at a click")
        elif not self.click_through():
            self.failed(change, "the game did not answer a click on %s on the %s" % (PAGES[page][0], page))
        else:
            good += 1
        self.tried[change] = (tried + 1, good)

    def failed(self, change, why):
        name = "failed-%d.png" % len(self.failures)
        save_png(os.path.join(self.game.work, name), self.screen.grab(whole=True))
        off = self.off_places(self.page, self.picture())
        why += "; %d places differ, as %s" % (len(off), ", ".join("%s %s for %s" % o for o in off[:3]))
        why += "; the window %dx%d at (%d, %d)" % tuple(self.desktop.geometry()[i] for i in (2, 3, 0, 1))
        why += "; %s" % self.desktop.described()
        self.failures.append("%s %d: %s (%s)" % (change, self.tried.get(change, (0, 0))[0] + 1, why, name))
        # The next change starts from the page the game shows, whichever it is.
        for page in PAGES:
            if self.whole(page):
                self.page = page

    def tally(self):
        return ", ".join("%s %d of %d" % (change, good, tried) for change, (tried, good) in self.tried.items())


class Managers:
    """The managers run on the desktop, each started as players run it; what each change does, and the waits for
    what it leads to: a manager holding the screen and the game's window, or none holding it and the window the
    root's."""

    def __init__(self, work, desktop, manager):
        self.work, self.desktop, self.manager = work, desktop, manager
        self.home = os.path.join(work, "window-manager", "home")
        self.game = self.running = None

    def start(self, replacing=False):
        """The manager started (replacing the one that runs), once it holds the screen and the game's window; the
        frame it replaces is not the new one's."""
        before, (frame, on_root) = self.running, self.desktop.parent()
        self.running = window_manager.start_window_manager(
            self.manager + (" --replace" if replacing else ""), self.work)
        if before:
            before.wait(SETTLE_TIMEOUT)  # once the new one has taken the screen from it
            before.close()
            failure = window_manager.await_holding(self.manager, lambda: self.running.process.poll() is not None and
                                                   "exit status %d" % self.running.process.returncode)
            if failure:
                fail(failure)
        self.game.until("%s holding the game's window" % self.manager,
                        lambda: self.desktop.held(not_in=None if on_root or not before else frame))

    def end(self):
        """The manager ended as a person ends it, once none holds the screen and the game's window is the root's."""
        self.running.end()
        self.running.close()
        self.running = None
        failure = window_manager.await_let_go()
        if failure:
            fail(failure)
        self.game.until("the game's window given back to the root", lambda: self.desktop.parent()[1])

    def refuse(self):
        """`openbox --replace` met by a manager that cannot be replaced, which keeps the screen."""
        subprocess.run(["openbox", "--replace"], env=dict(os.environ, HOME=self.home), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=SETTLE_TIMEOUT)

    def close(self):
        if self.running:
            self.running.close()


def changes(session, managers, change, count):
    """The changes of the kind, each checked, and what comes between them."""
    for _ in range(count):
        if change == "replaced" and replaceable(managers.manager):
            managers.start(replacing=True)
            session.check("replaced", managed=True)
            continue
        if change == "replaced":
            managers.refuse()
            managers.end()
            session.check("ended after a refused replacement", managed=False)
        elif change == "restarted":
            managers.end()
            session.check("ended", managed=False)
        else:
            managers.start()
            session.check("started", managed=True)
            managers.end()
            session.check("ended", managed=False)
            continue
        managers.start()
        session.check("started again", managed=True)


def verdict(what, tally, failures, status):
    """The run's account on the terminal; it fails where a step failed or the game's end at the desktop's quit was not
    a clean one."""
    print("%s: %s" % (what, tally))
    if failures:
        fail("%s:\n  %s" % (what, "\n  ".join(failures)))
    if status != 0:
        fail("%s: the game ended with %s at the desktop's quit" % (what, status))


def run_session(dist, work, size, first, what, manager, act, first_manager=None, beside=None):
    """The game started on an X server of its own under first_manager (the manager unless given; "none" for no
    manager at the start), beside what beside(desktop) starts before them (a compositor), which is closed at the end;
    act(session, managers) makes the changes. The game is ended as a desktop's quit ends it, and the run's verdict
    given."""
    server = XServer(size, first)
    game = managers = started = None
    try:
        prepared(work)
        screen = Screen()
        desktop = Desktop(screen)
        if beside:
            started = beside(desktop)
        managers = Managers(work, desktop, manager)
        managers.running = window_manager.start_window_manager(first_manager or manager, work)
        game = managers.game = Game(dist, work, screen)
        desktop.window = game.until("the game's window", game_window)
        if managers.running:
            game.until("%s holding the game's window" % manager, desktop.held)
        session = Session(game, desktop, what)
        session.record_pages(managed=managers.running is not None)
        act(session, managers)
        game.process.send_signal(signal.SIGTERM)
        status = game.ending("%s: the desktop's quit" % what, SETTLE_TIMEOUT)[0]
    finally:
        if game and game.running():
            game.process.kill()
        if managers:
            managers.close()
        if started:
            started.close()
        server.process.kill()
        server.process.wait()
    verdict(what, "shown and answering after %s" % session.tally(), session.failures, status)


def run(dist, work, manager, change, size, first, count):
    # The game starts under the manager, or with none where the manager is to start after it.
    run_session(dist, work, size, first, "%s %s %d times" % (manager, change, count), manager,
                lambda session, managers: changes(session, managers, change, count),
                first_manager="none" if change == "started" else None)


def main():
    dist, work, manager, change, size, first = sys.argv[1:7]
    count = int(sys.argv[7]) if len(sys.argv) > 7 else 10
    if change not in CHANGES:
        fail("the change is one of %s, not %s" % (", ".join(CHANGES), change))
    run(dist, work, manager, change, size, int(first), count)


if __name__ == "__main__":
    main()
