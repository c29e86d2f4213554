#!/usr/bin/env python3
# The game's arcade on a real screen: run under Xvfb (1920 x 1080) with a window manager, the game full screen, its
# 640 x 480 picture scaled 2.25 times between two bars. The mouse is driven through the X server's test extension
# (XTest), in counts, as a hand drives it; the screen is read back from the server. Three visits go from the main
# menu to the arcade's front page, its game list, a game information page, Back, Back and the main menu again.
# Checks:
#   - on entering, the arcade's cursor is where the game's was (though the mouse moved while the game loaded, and
#     the main menu put the game's cursor in its centre), and a move in the arcade goes as far in game pixels as the
#     same move in the game (one game pixel a count);
#   - every visit's front page is the first visit's, to the pixel (or but for the cursor's own cell);
#   - after leaving, the game's cursor is within a game pixel of where the arcade's was (though the mouse was pushed
#     on past the screen's edge in the arcade);
#   - the game quits cleanly from its main menu.
# It keeps, in the work folder, the front page of the third visit, the list with a filter chosen and a button under
# the pointer, and the game page (arcade-front-3.png, arcade-list.png, arcade-game.png).
#   xvfb-run -a -s "-screen 0 1920x1080x24" python3 game_arcade_screen_check.py <dist> <work> <window manager>
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import time
import zlib

GAME_WIDTH, GAME_HEIGHT = 640, 480
SETTLE_TIMEOUT = 60.0  # seconds; the sanitizer build starts slowly
# Places in game pixels: the main menu's arcade button, an empty corner of the main menu and of the arcade's
# title, and the arcade's buttons at its 0.625 layout (design pixels x 0.625).
ARCADE_BUTTON = (320, 447)
EMPTY_CORNER = (600, 20)
ALL_GAMES = (562, 94)
FIRST_ROW_PICTURE = (200, 125)
BACK = (45, 432)
RETURN = (560, 462)
PUZZLES_MARK = (38, 154)
FIRST_ROW_MORE_INFO = (553, 136)
QUIT_BUTTON = (320, 397)
QUIT_YES = (230, 275)
# The gold rule under the arcade's title band (design line 92 to 94).
ARCADE_RULE_Y = 58
# The search around an expected cursor position, in game pixels.
CURSOR_SEARCH = 40


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The X server's screen: its picture as rows of 4-byte pixels (B, G, R, unused), and a mouse moved and
    pressed through XTest."""

    def __init__(self):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtest = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        x11, xtest = self.x11, self.xtest
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        xtest.XTestFakeRelativeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            fail("no X display")
        self.root = x11.XDefaultRootWindow(self.display)
        self.width = x11.XDisplayWidth(self.display, 0)
        self.height = x11.XDisplayHeight(self.display, 0)
        # The game's picture fills the screen's height or width, its aspect kept, centred.
        self.scale = min(self.width / GAME_WIDTH, self.height / GAME_HEIGHT)
        self.origin = ((self.width - GAME_WIDTH * self.scale) / 2, (self.height - GAME_HEIGHT * self.scale) / 2)

    def move_by(self, dx, dy):
        """Mouse counts, in steps of at most 10 as a hand makes them."""
        while dx or dy:
            step_x, step_y = max(-10, min(10, dx)), max(-10, min(10, dy))
            self.xtest.XTestFakeRelativeMotionEvent(self.display, step_x, step_y, 0)
            self.x11.XSync(self.display, 0)
            dx, dy = dx - step_x, dy - step_y
            time.sleep(0.005)

    def press(self, down):
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)

    def grab(self, whole=False):
        """The game's picture on the screen, without the bars; or the whole screen."""
        left, top = (0, 0) if whole else (int(self.origin[0]), int(self.origin[1]))
        width, height = self.width - 2 * left, self.height - 2 * top
        image = self.x11.XGetImage(self.display, self.root, left, top, width, height, 0xFFFFFFFF, 2)
        if not image:
            fail("the screen cannot be read")
        pitch = image.contents.bytes_per_line
        raw = ctypes.string_at(image.contents.data, pitch * height)
        self.x11.XFree(ctypes.c_void_p(image.contents.data))
        self.x11.XFree(image)
        return [raw[y * pitch:y * pitch + width * 4] for y in range(height)]

    # Game pixels and the grabs' pixels.
    def to_grab(self, x, y):
        left, top = self.origin[0] % 1, self.origin[1] % 1
        return left + x * self.scale, top + y * self.scale

    def to_game(self, x, y):
        left, top = self.origin[0] % 1, self.origin[1] % 1
        return (x - left) / self.scale, (y - top) / self.scale


def save_png(path, rows):
    """The rows of 4-byte pixels as an RGB PNG."""
    width = len(rows[0]) // 4
    lines = []
    for row in rows:
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[2::4], row[1::4], row[0::4]
        lines.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return len(body).to_bytes(4, "big") + kind + body + zlib.crc32(kind + body).to_bytes(4, "big")

    header = width.to_bytes(4, "big") + len(rows).to_bytes(4, "big") + bytes([8, 2, 0, 0, 0])
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(lines), 1)) +
                   chunk(b"IEND", b""))


def differences(a, b, box=None):
    """The bounding box (left, top, right, bottom) of the pixels that differ between two grabs, within the box
    when one is given; None when none differ."""
    left, top, right, bottom = box or (0, 0, len(a[0]) // 4, len(a))
    found = None
    for y in range(max(top, 0), min(bottom, len(a))):
        row_a, row_b = a[y][left * 4:right * 4], b[y][left * 4:right * 4]
        if row_a == row_b:
            continue
        xs = [x for x in range(len(row_a) // 4) if row_a[x * 4:x * 4 + 3] != row_b[x * 4:x * 4 + 3]]
        if not xs:
            continue
        first, last = left + xs[0], left + xs[-1] + 1
        found = [first, y, last, y + 1] if not found else [min(found[0], first), found[1], max(found[2], last), y + 1]
    return found


class Game:
    def __init__(self, dist, work, screen):
        self.screen = screen
        self.work = work
        self.at = (GAME_WIDTH // 2, GAME_HEIGHT // 2)  # where the game's cursor is, in game pixels
        # The game runs in the work folder, from its own copy of the program and the library's folder.
        folder = os.path.join(work, "program")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(folder)
        os.symlink(os.path.join(dist, "RESOURCE"), os.path.join(work, "RESOURCE"))
        for name in ("Velmorine", "libplatform.so"):
            shutil.copy2(os.path.join(dist, name), folder)
        shutil.copytree(os.path.join(dist, "TollarineArcade"), os.path.join(folder, "TollarineArcade"))
        # A player who has declined the account once: the game goes straight to its main menu.
        registry = os.path.join(work, "registry.reg")
        with open(registry, "w") as file:
            file.write('Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Morvadel]\n'
                       '"VelmorineEMail"=""\n')
        env = dict(os.environ, VEL_HEADLESS="0", VEL_REGISTRY_FILE=registry, VEL_INSTANCE_DIR=work,
                   VEL_SOUNDFONT="")
        self.log = open(os.path.join(work, "game.log"), "w")
        self.process = subprocess.Popen([os.path.join(folder, "Velmorine")], cwd=work, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)

    def running(self):
        return self.process.poll() is None

    def settled(self, what, before=None, arcade=None):
        """The screen once it holds still for two looks in a row (and differs from the one before, when given;
        shows the arcade or not, when asked)."""
        deadline = time.time() + SETTLE_TIMEOUT
        last = self.screen.grab()
        still = 0
        while time.time() < deadline:
            if not self.running():
                fail("the game ended while waiting for %s" % what)
            time.sleep(0.1)
            now = self.screen.grab()
            still = still + 1 if now == last else 0
            changed = before is None or now != before
            if still >= 2 and changed and (arcade is None or self.shows_arcade(now) == arcade):
                return now
            last = now
        fail("%s did not appear" % what)

    def shows_arcade(self, grab):
        """The arcade's pages have a gold rule under their title band, across the screen."""
        for x in (40, 320, 600):
            sx, sy = self.screen.to_grab(x + 0.5, ARCADE_RULE_Y + 0.5)
            blue, green, red = grab[int(sy)][int(sx) * 4:int(sx) * 4 + 3]
            if not (red > 200 and green > 150 and blue < 110):
                return False
        return True

    def fiddle_while_loading(self):
        """A player moves the mouse while the start-up screen shows: the game puts its cursor in the centre of
        its main menu all the same, so the system cursor is elsewhere when the main menu comes."""
        deadline = time.time() + SETTLE_TIMEOUT
        while time.time() < deadline:
            if not self.running():
                fail("the game ended before its first screen")
            if any(b for row in self.screen.grab()[::60] for b in row[::240]):
                self.screen.move_by(90, 70)
                return
            time.sleep(0.1)
        fail("the game's first screen did not appear")

    def wait_for_main_menu(self):
        """The main menu is there when the game's cursor answers the mouse: a move shows it elsewhere, the move
        back shows the screen as it was."""
        deadline = time.time() + SETTLE_TIMEOUT
        while time.time() < deadline:
            if not self.running():
                fail("the game ended before its main menu")
            before = self.settled("the game's first screen")
            self.screen.move_by(30, 0)
            moved = self.settled("the cursor's move", None)
            self.screen.move_by(-30, 0)
            back = self.settled("the cursor's move back", None)
            if moved != before and back == before:
                # The main menu puts the cursor in its centre, perhaps during an earlier move: it is where it shows.
                box = differences(before, moved)
                self.at = tuple(round(v) for v in self.screen.to_game(box[0], box[1]))
                return
            time.sleep(0.3)
        fail("the main menu did not appear")

    def push_past_right_edge(self, counts):
        """The mouse pushed on past the screen's right edge: the cursor stays at the edge."""
        self.screen.move_by(counts, 0)
        self.at = (GAME_WIDTH - 1, self.at[1])

    def point_at(self, place, what):
        """Moves the cursor by the counts that take it there, one game pixel a count; the screen once it shows the
        move. A slow frame can hold the screen still for a while before the move shows, so a still screen alone
        does not say the cursor has arrived: a press sent then would reach the game with the cursor outside."""
        before = self.screen.grab() if place != self.at else None
        self.screen.move_by(place[0] - self.at[0], place[1] - self.at[1])
        self.at = place
        return self.settled(what, before)

    def click(self, place, what, arcade=True):
        """Clicks there; the screen once it shows what the click leads to (in the arcade or not)."""
        before = self.point_at(place, "the pointer at %s" % what)
        self.screen.press(True)
        time.sleep(0.1)
        self.screen.press(False)
        return self.settled(what, before, arcade)

    def quit(self, place):
        """Clicks the answer that quits; the game's exit status."""
        self.point_at(place, "the pointer at the answer")
        self.screen.press(True)
        time.sleep(0.1)
        self.screen.press(False)
        try:
            return self.process.wait(SETTLE_TIMEOUT)
        except subprocess.TimeoutExpired:
            fail("the game did not quit from its main menu")

    def cursor_near(self, grab, background, place, what):
        """The game-pixel position of the cursor drawn near the place: the top left of what differs from the
        background there."""
        left, top = self.screen.to_grab(place[0] - CURSOR_SEARCH, place[1] - CURSOR_SEARCH)
        right, bottom = self.screen.to_grab(place[0] + CURSOR_SEARCH, place[1] + CURSOR_SEARCH)
        box = differences(grab, background, (int(left), int(top), int(right), int(bottom)))
        if not box:
            fail("no cursor near %s, where %s should be" % (place, what))
        return self.screen.to_game(box[0], box[1])


def near(a, b, tolerance=1.0):
    return abs(a[0] - b[0]) <= tolerance and abs(a[1] - b[1]) <= tolerance


def visit(game, number, menu_background, menu_cursor, first_front):
    screen = game.screen
    front = game.click(ARCADE_BUTTON, "the arcade's front page (visit %d)" % number)
    if number == 3:
        save_png(os.path.join(game.work, "arcade-front-3.png"), screen.grab(whole=True))
    moved = game.point_at(EMPTY_CORNER, "the arcade's cursor in the corner")
    start = game.cursor_near(front, moved, ARCADE_BUTTON, "the arcade's cursor on entering")
    end = game.cursor_near(moved, front, EMPTY_CORNER, "the arcade's cursor after its move")
    if not near(start, ARCADE_BUTTON):
        fail("visit %d: the arcade's cursor started at %s, the game's was at %s" % (number, start, ARCADE_BUTTON))
    travel = (end[0] - start[0], end[1] - start[1])
    counts = (EMPTY_CORNER[0] - ARCADE_BUTTON[0], EMPTY_CORNER[1] - ARCADE_BUTTON[1])
    if not near(travel, counts):
        fail("visit %d: %s counts moved the arcade's cursor %s game pixels" % (number, counts, travel))
    if first_front is not None and front != first_front:
        cell = differences(front, first_front)
        cursor_left, cursor_top = screen.to_grab(*ARCADE_BUTTON)
        cell_size = 32 * screen.scale
        if not (cursor_left <= cell[0] and cursor_top <= cell[1] and cell[2] <= cursor_left + cell_size and
                cell[3] <= cursor_top + cell_size):
            save_png(os.path.join(game.work, "arcade-front-%d.png" % number), front)
            fail("visit %d: the front page differs from the first visit's in %s" % (number, cell))
    # Pushed past the edge the arcade's cursor stops there; the mouse's counts go on.
    game.push_past_right_edge(100)
    game.click(ALL_GAMES, "the game list (visit %d)" % number)
    if number == 3:
        game.click(PUZZLES_MARK, "the list of the filter chosen by its mark")
        game.point_at(FIRST_ROW_MORE_INFO, "the hovered button")
        save_png(os.path.join(game.work, "arcade-list.png"), screen.grab(whole=True))
    game.click(FIRST_ROW_PICTURE, "a game information page (visit %d)" % number)
    if number == 3:
        save_png(os.path.join(game.work, "arcade-game.png"), screen.grab(whole=True))
    game.click(BACK, "the list after Back (visit %d)" % number)
    game.click(BACK, "the game information page after Back (visit %d)" % number)
    menu = game.click(RETURN, "the main menu after the arcade (visit %d)" % number, arcade=False)
    # The game's cursor now goes on from where the arcade's was.
    cursor = game.cursor_near(menu, menu_background, RETURN, "the game's cursor after leaving")
    if not near(cursor, menu_cursor):
        fail("visit %d: after leaving, the game's cursor is at %s, the arcade's was at %s" % (number, cursor,
                                                                                            menu_cursor))
    return front


def main():
    dist, work, manager = sys.argv[1:4]
    screen = Screen()
    if manager != "none":
        subprocess.Popen([manager], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = Game(dist, work, screen)
    try:
        game.fiddle_while_loading()
        game.wait_for_main_menu()
        # The main menu with the cursor in its empty corner, and with it where "Return to Velmorine" will be.
        menu_background = game.point_at(EMPTY_CORNER, "the main menu with the cursor in the corner")
        menu = game.point_at(RETURN, "the main menu with the cursor at the arcade's return button")
        menu_cursor = game.cursor_near(menu, menu_background, RETURN, "the game's cursor")
        first_front = None
        for number in (1, 2, 3):
            front = visit(game, number, menu_background, menu_cursor, first_front)
            first_front = first_front or front
        game.click(QUIT_BUTTON, "the question whether to quit", arcade=False)
        status = game.quit(QUIT_YES)
    finally:
        if game.running():
            game.process.kill()
    if status != 0:
        fail("the game ended with %d" % status)
    with open(os.path.join(work, "Exception.log"), errors="replace") as file:
        log = file.read()
    if "END SESSION" not in log or "throw exception" in log or "Fatal" in log:
        fail("the run did not end cleanly:\n" + log)
    print("three visits alike; the cursor kept its place both ways")


if __name__ == "__main__":
    main()
