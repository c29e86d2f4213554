"""The game on a real X screen (Xvfb), driven through the X server as a person drives it, for the on-screen checks:
the screen read back from the server, the desktop's pointer moved in counts (XTest's relative motion, as a mouse
moves) or by places (an absolute pointer: a warp as `xdotool mousemove` makes, or XTest's absolute motion as a
remote desktop sends) to where a place of the game's picture shows on the screen, the keyboard through `xdotool`,
and the game run from a copy of its own in a work folder. Every wait is for what it looks for (a form's picture,
the cursor drawn where the pointer went, a window, a file), never for a screen that holds still: what moves by design
(a caret, a glide, the stars of play) moves on while the game waits for input, and a loaded machine can hold the
screen still long before what was asked for shows."""
import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import time
import zlib

from game_looks import GameLooks
from window_manager import start_window_manager

GAME_WIDTH, GAME_HEIGHT = 640, 480
SETTLE_TIMEOUT = 60.0  # seconds a wait may take before it fails: generous for the sanitizer build on a loaded machine
LOOK_INTERVAL = 0.1  # seconds between looks: each look of a large screen costs the game processor time
# The system call the game's main thread waits for its next event in (its toolkits' loops, SDL's wait for a window's
# map): poll, on x86-64.
POLL = 7
# The search around an expected cursor position, in game pixels.
CURSOR_SEARCH = 40
# Where the main menu's cursor is taken to show that the menu answers the mouse: a place of its stars, away from its
# buttons.
MENU_PROBE = (100, 300)
# A player who has declined the account once: the game goes straight to its main menu.
DECLINED_ACCOUNT = ('Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Morvadel]\n'
                    '"VelmorineEMail"=""\n')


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
        x11.XFree.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        ulong, place = ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)
        x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ulong, ulong, place, place, place, place,
                                      ctypes.POINTER(ctypes.c_uint)]
        xtest.XTestFakeRelativeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                               ctypes.c_ulong]
        xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            fail("no X display")
        self.root = x11.XDefaultRootWindow(self.display)
        self.width = x11.XDisplayWidth(self.display, 0)
        self.height = x11.XDisplayHeight(self.display, 0)
        self.fit(0, 0, self.width, self.height)

    def close(self):
        self.x11.XCloseDisplay(self.display)

    def fit(self, left, top, width, height):
        """The game's picture in its window there: it fills the window's height or width, its aspect kept,
        centred."""
        self.scale = min(width / GAME_WIDTH, height / GAME_HEIGHT)
        self.origin = (left + (width - GAME_WIDTH * self.scale) / 2, top + (height - GAME_HEIGHT * self.scale) / 2)

    def fit_to_game(self):
        """The picture in the game's window as the X server has it: full screen under a window manager, its own
        size where none runs (GTK's hidden leader window, of the same name, is too small to be it)."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        for width, height, left, top in re.findall(r'"Velmorine": \(.*\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)',
                                                   tree):
            if int(width) >= GAME_WIDTH and int(height) >= GAME_HEIGHT:
                self.fit(int(left), int(top), int(width), int(height))
                return

    def move_by(self, dx, dy):
        """Mouse counts, in steps of at most 10 as a hand makes them."""
        while dx or dy:
            step_x, step_y = max(-10, min(10, dx)), max(-10, min(10, dy))
            self.xtest.XTestFakeRelativeMotionEvent(self.display, step_x, step_y, 0)
            self.x11.XSync(self.display, 0)
            dx, dy = dx - step_x, dy - step_y
            time.sleep(0.005)

    def pointer(self):
        """Where the desktop's pointer is."""
        ignored, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        self.x11.XQueryPointer(self.display, self.root, ctypes.byref(ignored), ctypes.byref(ignored),
                               ctypes.byref(x), ctypes.byref(y), ctypes.byref(ctypes.c_int()),
                               ctypes.byref(ctypes.c_int()), ctypes.byref(ctypes.c_uint()))
        return x.value, y.value

    # The desktop's pointer taken to a place of the screen by each kind of pointer.
    def count_to(self, x, y):
        """By a mouse's counts: the X server moves the pointer a desktop pixel a count."""
        at_x, at_y = self.pointer()
        self.move_by(x - at_x, y - at_y)

    def warp_to(self, x, y):
        """By `xdotool mousemove`, a warp of the pointer."""
        self.on_screen(x, y)
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)

    def place_to(self, x, y):
        """Through XTest's absolute motion, in a few places along the way as a tablet reports them."""
        self.on_screen(x, y)
        at_x, at_y = self.pointer()
        for step in (1, 2, 3, 4):
            self.place_at(at_x + (x - at_x) * step // 4, at_y + (y - at_y) * step // 4)
            time.sleep(0.01)

    def on_screen(self, x, y):
        """A place the pointer can be put: on the screen."""
        if not (0 <= x < self.width and 0 <= y < self.height):
            fail("(%d, %d) is not on the screen" % (x, y))

    def place_at(self, x, y):
        """The desktop's pointer reported at (x, y) through XTest's absolute motion."""
        self.xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XSync(self.display, 0)

    def press(self, down):
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)

    def grab(self, whole=False):
        """The game's picture on the screen, without the bars; or the whole screen."""
        left, top = (0, 0) if whole else (int(self.origin[0]), int(self.origin[1]))
        width, height = ((self.width, self.height) if whole else
                         (int(GAME_WIDTH * self.scale), int(GAME_HEIGHT * self.scale)))
        return self.grab_rectangle(left, top, width, height)

    def grab_rectangle(self, left, top, width, height):
        """The screen's pixels in the rectangle, as rows of 4-byte pixels (B, G, R, unused)."""
        image = self.x11.XGetImage(self.display, self.root, left, top, width, height, 0xFFFFFFFF, 2)
        if not image:
            fail("the screen cannot be read")
        pitch = image.contents.bytes_per_line
        raw = ctypes.string_at(image.contents.data, pitch * height)
        self.x11.XFree(ctypes.c_void_p(image.contents.data))
        self.x11.XFree(image)
        return [raw[y * pitch:y * pitch + width * 4] for y in range(height)]

    # Game pixels, the screen's and the grabs' pixels.
    def to_screen(self, place):
        """The screen pixel at the middle of a game pixel."""
        return tuple(int(o + (v + 0.5) * self.scale) for o, v in zip(self.origin, place))

    def to_grab(self, x, y):
        left, top = self.origin[0] % 1, self.origin[1] % 1
        return left + x * self.scale, top + y * self.scale

    def to_game(self, x, y):
        left, top = self.origin[0] % 1, self.origin[1] % 1
        return (x - left) / self.scale, (y - top) / self.scale

    def colour_at(self, grab, place):
        """The (red, green, blue) of the grab at a place in game pixels."""
        x, y = (int(v) for v in self.to_grab(place[0] + 0.5, place[1] + 0.5))
        blue, green, red = grab[y][x * 4:x * 4 + 3]
        return red, green, blue

    @staticmethod
    def in_picture(place):
        return 0 <= place[0] < GAME_WIDTH and 0 <= place[1] < GAME_HEIGHT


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


def near(a, b, tolerance=1.0):
    return abs(a[0] - b[0]) <= tolerance and abs(a[1] - b[1]) <= tolerance


def key(name):
    """A key pressed and released through XTest, to whichever window has the focus."""
    subprocess.run(["xdotool", "key", name], check=True)


# The folder a wait that fails without a game of its own keeps the screen in: the work folder last made fresh.
work_folder = "."


def fresh_folder(work):
    global work_folder
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    work_folder = work


def keep_the_screen(name):
    """The whole screen kept as a picture in the work folder; its path."""
    path = os.path.join(work_folder, name)
    screen = Screen()
    save_png(path, screen.grab(whole=True))
    screen.close()
    return path


def copy_program(dist, work):
    """A copy of the game of its own in the work folder: the program and its library's folder in "program", the
    data through a link."""
    folder = os.path.join(work, "program")
    os.makedirs(folder)
    dist = os.path.abspath(dist)  # the link below is read from the work folder
    os.symlink(os.path.join(dist, "RESOURCE"), os.path.join(work, "RESOURCE"))
    for name in ("Velmorine", "libplatform.so"):
        shutil.copy2(os.path.join(dist, name), folder)
    shutil.copytree(os.path.join(dist, "TollarineArcade"), os.path.join(folder, "TollarineArcade"))


def start_game(dist, work, manager, kind=None):
    """The screen, its window manager, a fresh work folder and the game (of the kind given) started from it."""
    screen = Screen()
    fresh_folder(work)
    start_window_manager(manager, work)
    return screen, (kind or Game)(dist, work, screen)


def all_of(*tests):
    """A predicate over grabs that accepts what every one of the tests accepts (None stands for none), described by
    their descriptions."""
    tests = [test for test in tests if test is not None]

    def accepts(grab):
        return all(test(grab) for test in tests)
    accepts.__doc__ = "; ".join(test.__doc__.strip() for test in tests if test.__doc__)
    return accepts


def changed_from(before):
    """A predicate that accepts any picture but the one before."""
    def changed(grab):
        """a picture other than the one before"""
        return grab != before
    return changed


def looked_for(shows):
    """A predicate's own words for what it looks for."""
    return (shows.__doc__ or "").strip() or "what the check's predicate accepts"


class Game(GameLooks):
    """The game run from a copy of its own in the work folder (the program, its library's folder, its registry and
    one-copy lock there too), its output in game.log. The environment's values are added to the run's (None takes
    a variable out: VEL_SOUNDFONT=None plays the music with Debian's SoundFont)."""

    def __init__(self, dist, work, screen, registry=DECLINED_ACCOUNT, environment=None):
        self.screen = screen
        self.work = work
        self.at = (GAME_WIDTH // 2, GAME_HEIGHT // 2)  # where the game's cursor is, in game pixels
        self.go = screen.count_to  # how the pointer goes to a place of the screen: in counts, or by places
        copy_program(dist, work)
        self.registry = os.path.join(work, "registry.reg")
        with open(self.registry, "w") as file:
            file.write(registry)
        settings = dict(os.environ, VEL_HEADLESS="0", VEL_REGISTRY_FILE=self.registry, VEL_INSTANCE_DIR=work,
                        VEL_SOUNDFONT="")
        settings.update(environment or {})
        self.env = {name: value for name, value in settings.items() if value is not None}
        self.log = open(os.path.join(work, "game.log"), "w")
        self.process = self.start()

    def start(self):
        """A start of the program: the first, or a later one that finds the first running."""
        return subprocess.Popen([os.path.join(self.work, "program", "Velmorine")], cwd=self.work, env=self.env,
                                stdout=self.log, stderr=subprocess.STDOUT)

    def running(self):
        return self.process.poll() is None

    def resting(self):
        """Whether the game's main thread waits for its next event: in poll, not running."""
        with open("/proc/%d/syscall" % self.process.pid) as file:
            return file.read().split()[0] == str(POLL)

    def until_shown(self, what, shows, fitting=False, aiming=None):
        """The game's picture once the predicate accepts it. When fitting, each look first finds where the game's
        window shows its picture (the window may still be coming, or a window manager moving or enlarging it), and
        the pointer aimed at a place of the picture is taken there again whenever the place has moved. A wait that
        fails keeps the last picture it saw and says what it looked for."""
        aimed = None
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while True:
            if not self.running():
                fail("the game ended (exit status %d) while waiting for %s" % (self.process.returncode, what))
            if fitting:
                self.screen.fit_to_game()
            if aiming is not None and self.screen.to_screen(aiming) != aimed:
                aimed = self.screen.to_screen(aiming)
                self.go(*aimed)
            grab = self.screen.grab()
            if shows(grab):
                return grab
            if time.monotonic() > deadline:
                break
            time.sleep(LOOK_INTERVAL)
        kept = self.keep("failed-wait.png", grab)
        fail("%s did not appear within %g s (looked for %s); the last picture seen is %s" %
             (what, SETTLE_TIMEOUT, looked_for(shows), kept))

    def until(self, what, test):
        """What the test finds, once it finds something while the game runs. A wait that fails keeps the screen."""
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while True:
            if not self.running():
                fail("the game ended (exit status %d) while waiting for %s" % (self.process.returncode, what))
            found = test()
            if found:
                return found
            if time.monotonic() > deadline:
                break
            time.sleep(LOOK_INTERVAL)
        kept = self.keep("failed-wait.png", self.screen.grab(whole=True))
        fail("%s did not happen within %g s; the screen is %s" % (what, SETTLE_TIMEOUT, kept))

    def ending(self, what, timeout=30):
        """The exit status of the game's end, which something has just asked for, and the seconds it took; fails when
        the game still runs after the timeout."""
        since = time.monotonic()
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            kept = self.keep("failed-end.png", self.screen.grab(whole=True))
            fail("the game was still running %g s after %s; the screen is %s" % (timeout, what, kept))
        return status, time.monotonic() - since

    def keep(self, name, grab):
        """A picture kept in the work folder; its path."""
        path = os.path.join(self.work, name)
        save_png(path, grab)
        return path

    def wait_for_main_menu(self):
        """The main menu once it shows and its cursor answers the mouse: the pointer taken to a place of the menu away
        from its buttons, the cursor drawn there."""
        self.until_shown("the main menu", self.on_main_menu, fitting=True)
        return self.point_at(MENU_PROBE, "the main menu's cursor answering the mouse", self.on_main_menu)

    def point_at(self, place, what, shows=None):
        """Takes the desktop's pointer to where the place of the game's picture shows on the screen, which is where
        the game's cursor goes, and again if the picture moves meanwhile; the picture once the cursor is drawn there
        (and it is one the predicate accepts, when given). A slow frame can hold the picture still for a while before
        the move shows, and a press sent then would reach the game with the cursor elsewhere."""
        self.at = place
        return self.until_shown(what, all_of(self.cursor_at(place), shows), fitting=True, aiming=place)

    def press(self):
        """The mouse's button pressed and released, held as a hand holds it."""
        self.screen.press(True)
        time.sleep(0.1)
        self.screen.press(False)

    def click(self, place, what, shows):
        """Clicks there; the picture once it shows what the click leads to (a change, and one the predicate
        accepts)."""
        before = self.point_at(place, "the pointer at %s" % what)
        if shows(before):
            fail("%s showed before the click that is to lead to it, which that look cannot tell (kept in %s)" %
                 (what, self.keep("failed-wait.png", before)))
        self.press()
        return self.until_shown(what, all_of(changed_from(before), shows))

    def tap(self, place, what, shows):
        """A touch screen's tap there: the pointer put on the place (XTest's absolute motion) and pressed and
        released at once, so the move and the press reach the game in one frame; the picture once it shows what the
        tap leads to."""
        before = self.screen.grab()
        self.screen.place_at(*self.screen.to_screen(place))
        self.screen.press(True)
        self.screen.press(False)
        self.at = place
        return self.until_shown(what, all_of(changed_from(before), shows))

    def quit(self, place):
        """Clicks the answer that quits; the game's exit status."""
        self.point_at(place, "the pointer at the answer")
        self.press()
        return self.ending("a click on the answer that quits", SETTLE_TIMEOUT)[0]

    def search_box(self, place):
        """Where a grab is searched for the cursor drawn near a place."""
        left, top = self.screen.to_grab(place[0] - CURSOR_SEARCH, place[1] - CURSOR_SEARCH)
        right, bottom = self.screen.to_grab(place[0] + CURSOR_SEARCH, place[1] + CURSOR_SEARCH)
        return int(left), int(top), int(right), int(bottom)

    def cursor_near(self, grab, background, place, what):
        """The game-pixel position of the cursor drawn near the place: the top left of what differs from the
        background there."""
        box = differences(grab, background, self.search_box(place))
        if not box:
            fail("no cursor near %s, where %s should be" % (place, what))
        return self.screen.to_game(box[0], box[1])

    def ended_cleanly(self, status):
        """The run's exit status was 0 and its session log shows a clean end."""
        if status != 0:
            fail("the game ended with %d" % status)
        with open(os.path.join(self.work, "Exception.log"), errors="replace") as file:
            log = file.read()
        if "END SESSION" not in log or "throw exception" in log or "Fatal" in log:
            fail("the run did not end cleanly:\n" + log)
