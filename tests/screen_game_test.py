#!/usr/bin/env python3
"""The on-screen checks' harness (screen_game.py) waits for what it looks for: a click's answer while a caret
blinks, a star crosses the form and each look of the screen is slow, as on a loaded machine; the cursor drawn where the pointer went, not a
picture that a slow frame holds still on the way; the cursors told at their place in every palette, and not a pixel
off; a form's state told away from the cursor that clicked it, and a click whose answer shows before it refused; a
window manager until it holds the screen, and a failed wait that keeps what it saw. The game is a stand-in
drawn here (a picture of 640 x 480 at scale 1), the window managers stand-ins on an X server of the test's own.
  xvfb-run -a python3 screen_game_test.py"""
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

import game_looks
import screen_game
from screen_game import GAME_HEIGHT, GAME_WIDTH, Game, Screen

# The game's arrow as content/interface/make_interface.cpp draws it: outline '#', fill '.'.
ARROW = ["#" + "".join("#" if x == y or y == 15 else "." for x in range(1, min(y, 10) + 1)) for y in range(16)]
NAVY, CREAM, OUTLINE, RED, WHITE = (16, 24, 64), (255, 240, 200), (20, 20, 20), (220, 30, 30), (250, 250, 250)
BUTTON, FORM_MARK, CARET = (320, 200), (40, 40), (200, 100)
# The options form's Shadows box: the top left and side of its green square, and where the checks click it.
SHADOWS_SQUARE, SHADOWS_CLICKED = (65, 101, 14), (72, 108)


def pixel(colour):
    red, green, blue = colour
    return bytes((blue, green, red, 0))


class StandInGame:
    """A game's picture as the harness reads it: a menu whose button at BUTTON leads, some time after its click's
    release, to a form marked red at FORM_MARK whose caret blinks every 250 ms and whose star crosses it, as what
    moves by design does; the cursor drawn where the pointer went after a slow frame that holds it still half way
    for a while. Each look takes the time given, as on a loaded machine."""

    def __init__(self, look_takes=0.0, answer_after=0.2, half_way_for=0.0, fill=CREAM, background=NAVY):
        self.look_takes, self.answer_after, self.half_way_for = look_takes, answer_after, half_way_for
        self.arrow = {"#": OUTLINE, ".": fill}
        self.background = pixel(background)
        self.cursor = self.pointer = (100, 300)
        self.moved_at = 0.0
        self.form_from = self.pressed_at = None

    def point(self, x, y):
        self.pointer, self.moved_at = (x, y), time.monotonic()

    def cursor_now(self):
        """Where the game's cursor is: half way while the slow frame lasts, then where the pointer went."""
        if time.monotonic() >= self.moved_at + self.half_way_for:
            self.cursor = self.pointer
        return self.cursor if self.cursor == self.pointer else tuple(
            (a + b) // 2 for a, b in zip(self.cursor, self.pointer))

    def press(self, down):
        if down:
            self.pressed_at = self.cursor_now()
        elif self.pressed_at == BUTTON and self.cursor_now() == BUTTON:
            self.form_from = time.monotonic() + self.answer_after

    def picture(self):
        time.sleep(self.look_takes)
        rows = [bytearray(self.background * GAME_WIDTH) for _ in range(GAME_HEIGHT)]
        now = time.monotonic()
        if self.form_from is not None and now >= self.form_from:
            paint(rows, FORM_MARK, ["#" * 8] * 8, {"#": RED})
            if int(now / 0.25) % 2:
                paint(rows, CARET, ["#"] * 12, {"#": WHITE})
            paint(rows, (int(now * 200) % GAME_WIDTH, 400), ["#"], {"#": WHITE})
        paint(rows, self.cursor_now(), ARROW, self.arrow)
        return [bytes(row) for row in rows]


def paint(rows, place, shape, colours):
    """The shape's rows of characters painted at the place in the colour each character is given."""
    for y, line in enumerate(shape):
        for x, kind in enumerate(line):
            at_x, at_y = place[0] + x, place[1] + y
            if kind in colours and 0 <= at_x < GAME_WIDTH and 0 <= at_y < GAME_HEIGHT:
                rows[at_y][at_x * 4:at_x * 4 + 4] = pixel(colours[kind])


class StandInScreen(Screen):
    """The screen of the stand-in game: its picture at scale 1, the pointer and the button handed to it."""

    def __init__(self, game):
        self.game = game
        self.width, self.height = GAME_WIDTH, GAME_HEIGHT
        self.fit(0, 0, GAME_WIDTH, GAME_HEIGHT)

    def grab(self, whole=False):
        return self.game.picture()

    def fit_to_game(self):
        """The stand-in's picture stays where it is."""

    def warp_to(self, x, y):
        self.game.point(x, y)

    def press(self, down):
        self.game.press(down)


class Running:
    returncode = None

    @staticmethod
    def poll():
        return None


def harnessed(stand_in, work):
    """The harness's game over the stand-in: no program is started."""
    game = Game.__new__(Game)
    game.screen = StandInScreen(stand_in)
    game.work, game.at, game.process = work, stand_in.cursor, Running()
    game.go = game.screen.warp_to
    return game


def form_shown(grab):
    """the stand-in's form"""
    return Screen.colour_at(StandInScreen(None), grab, (FORM_MARK[0] + 2, FORM_MARK[1] + 2)) == RED


def cursor_drawn_at(grab, place):
    """The stand-in's arrow at the place: its tip outline and a pixel of its fill."""
    screen = StandInScreen(None)
    return screen.colour_at(grab, place) == OUTLINE and screen.colour_at(grab, (place[0] + 1, place[1] + 5)) != NAVY


class HarnessWaits(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="screen-game-test-")
        screen_game.SETTLE_TIMEOUT = 6.0  # the stand-ins answer within a second: a wait this long has failed

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_a_click_is_answered_while_the_form_moves_by_design_and_each_look_is_slow(self):
        # CI's load: a look of the screen took 0.12-0.32 s, the game answered 0.12-0.3 s after the click.
        for look_takes, answer_after in ((0.0, 0.0), (0.12, 0.12), (0.32, 0.3)):
            with self.subTest(look_takes=look_takes, answer_after=answer_after):
                game = harnessed(StandInGame(look_takes, answer_after), self.work)
                started = time.monotonic()
                self.assertTrue(form_shown(game.click(BUTTON, "the stand-in's form", form_shown)))
                self.assertLess(time.monotonic() - started, 4.0)

    def test_a_pointing_ends_with_the_cursor_drawn_where_the_pointer_went_not_on_a_still_frame_on_the_way(self):
        for half_way_for in (0.0, 0.5, 1.0):
            with self.subTest(half_way_for=half_way_for):
                game = harnessed(StandInGame(half_way_for=half_way_for), self.work)
                self.assertTrue(cursor_drawn_at(game.point_at(BUTTON, "the pointer on the button"), BUTTON))
                self.assertTrue(form_shown(game.click(BUTTON, "the stand-in's form", form_shown)))

    def test_the_cursors_are_told_at_their_place_in_every_palette_and_not_a_pixel_off(self):
        palettes = {"the menus'": (CREAM, NAVY), "the mission form's": ((148, 222, 172), (16, 44, 32)),
                    "a light page's": ((250, 250, 250), (200, 200, 210))}
        for name, (fill, background) in palettes.items():
            stand_in = StandInGame(fill=fill, background=background)
            game = harnessed(stand_in, self.work)
            grab = stand_in.picture()
            with self.subTest(palette=name):
                self.assertTrue(game.cursor_at(stand_in.cursor)(grab))
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1), (40, 40)):
                    self.assertFalse(game.cursor_at((stand_in.cursor[0] + dx, stand_in.cursor[1] + dy))(grab))

    def test_a_forms_state_is_told_away_from_the_cursor_that_clicked_it(self):
        # The options form's Shadows box, ticked or not, with the game's arrow drawn where a click on it points: the
        # arrow's own colours must not answer for the box.
        for ticked in (True, False):
            with self.subTest(ticked=ticked):
                game = harnessed(StandInGame(), self.work)
                rows = [bytearray(pixel(NAVY) * GAME_WIDTH) for _ in range(GAME_HEIGHT)]
                for place in game_looks.TITLE_BAND:
                    paint(rows, place, ["#"], {"#": (60, 160, 60)})
                for place in game_looks.OPTIONS_BUTTONS:
                    paint(rows, place, ["#"], {"#": (30, 40, 120)})
                if ticked:
                    paint(rows, SHADOWS_SQUARE[:2], ["#" * SHADOWS_SQUARE[2]] * SHADOWS_SQUARE[2], {"#": (124, 230, 124)})
                paint(rows, SHADOWS_CLICKED, ARROW, {"#": OUTLINE, ".": CREAM})
                self.assertEqual(game.shadows_off([bytes(row) for row in rows]), not ticked)

    def test_a_click_whose_answer_already_shows_before_it_fails_the_check(self):
        game = harnessed(StandInGame(), self.work)
        said = self.failure_of(lambda: game.click(BUTTON, "the cursor's own look", lambda grab: True))
        self.assertIn("the cursor's own look showed before the click that is to lead to it", said)

    def test_a_failed_wait_keeps_the_picture_it_saw_and_names_what_it_looked_for(self):
        screen_game.SETTLE_TIMEOUT = 0.5
        game = harnessed(StandInGame(), self.work)
        said = self.failure_of(lambda: game.until_shown("the stand-in's form", form_shown))
        self.assertIn("the stand-in's form did not appear", said)
        self.assertIn("(looked for the stand-in's form)", said)
        self.assertTrue(os.path.getsize(os.path.join(self.work, "failed-wait.png")) > 0)

    def failure_of(self, run):
        """What a failing wait says on stderr as it ends the check."""
        read, write = os.pipe()
        saved = os.dup(2)
        os.dup2(write, 2)
        try:
            with self.assertRaises(SystemExit):
                run()
        finally:
            sys.stderr.flush()
            os.dup2(saved, 2)
            os.close(write)
        with os.fdopen(read) as said:
            return said.read()


# A stand-in window manager: takes the root's redirection, and after the seconds given names itself through
# _NET_SUPPORTING_WM_CHECK (matchbox names itself 0.24 s after it takes the redirection, more on a loaded machine).
STAND_IN_MANAGER = textwrap.dedent("""
    import ctypes, ctypes.util, sys, time
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = x11.XCreateSimpleWindow.restype = x11.XInternAtom.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + \\
        [ctypes.c_ulong] * 2
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    display = x11.XOpenDisplay(None)
    root = x11.XDefaultRootWindow(display)
    x11.XSelectInput(display, root, 1 << 20)
    x11.XSync(display, 0)
    time.sleep(float(sys.argv[1]))
    check = x11.XInternAtom(display, b"_NET_SUPPORTING_WM_CHECK", 0)
    window = ctypes.c_ulong(x11.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0))
    for holder in (root, window.value):
        x11.XChangeProperty(display, holder, check, 33, 32, 0, ctypes.byref(window), 1)  # XA_WINDOW, replace
    x11.XSync(display, 0)
    event = ctypes.create_string_buffer(192)
    while True:  # until the X server ends
        x11.XNextEvent(display, event)
""")


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X server of its own (xvfb-run)")
class WindowManagerWaits(unittest.TestCase):
    def test_a_window_manager_is_awaited_until_it_names_itself(self):
        folder = tempfile.mkdtemp(prefix="screen-game-test-")
        try:
            script = os.path.join(folder, "stand_in_manager.py")
            with open(script, "w") as file:
                file.write(STAND_IN_MANAGER)
            manager = screen_game.start_window_manager("%s %s 1.0" % (sys.executable, script), folder)
            self.assertTrue(named_manager(), "the harness went on before the window manager held the screen")
            manager.close()
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def test_a_window_manager_that_ends_before_it_holds_the_screen_fails_the_check(self):
        folder = tempfile.mkdtemp(prefix="screen-game-test-")
        try:
            with self.assertRaises(SystemExit) as ended:
                screen_game.start_window_manager("false", folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        self.assertIn("the window manager false ended", str(ended.exception))


def named_manager():
    """Whether the root's _NET_SUPPORTING_WM_CHECK names a window, as `xprop` reads it."""
    said = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return "window id #" in said


if __name__ == "__main__":
    unittest.main(verbosity=2)
