"""A Wayland desktop of a check's own, driven as a player drives one, for the checks of the game under Wayland: sway
headless (no screen, pixman drawing, no input devices, XWayland for X programs) with an output of the size given,
run as an unprivileged user (sway refuses root); keys and the mouse given through the compositor (wayvnc's virtual
keyboard and pointer, spoken to over a Unix socket by a small RFB client here), since XTest reaches XWayland's server
but not the windows of its clients; the screen read back through the compositor (grim); windows read from sway's
tree (`swaymsg -t get_tree`).

Every desktop lives in a /tmp and a network of its own (namespaces of the check's process, entered once): XWayland takes
the first free X display number from 0 (its sockets in /tmp/.X11-unix and abstract ones) and the Wayland socket its own
name, and neither then meets another check's or another desktop's. A build tree or work folder under /tmp is carried
into the check's own (own_tmp), and the game has no network (not even loopback) there.

Use:
    desktop = WaylandDesktop(work, "1024x768")       # sway, XWayland and wayvnc up; the desktop's variables in
    screen = WaylandScreen(desktop)                  # desktop.environment (WAYLAND_DISPLAY, DISPLAY, XDG_RUNTIME_DIR)
    game = Game(dist, work, screen, environment=desktop.game_environment())  # screen_game.Game, unchanged
    desktop.key("Escape"); desktop.window_named("Velmorine"); desktop.end(signal.SIGTERM)
"""
import ctypes
import ctypes.util
import glob
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import time

from screen_game import GAME_HEIGHT, GAME_WIDTH, SETTLE_TIMEOUT, LOOK_INTERVAL, Screen, fail

UNPRIVILEGED = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
OUTPUT = "HEADLESS-1"  # the headless backend's first output
SOCKET = "wayland-xw-1"  # the Wayland socket's name, in the desktop's own runtime folder
# X keysyms of the keys the checks press (letters and digits are their own ASCII codes).
KEYSYMS = {"Escape": 0xFF1B, "Return": 0xFF0D, "Tab": 0xFF09, "BackSpace": 0xFF08, "Pause": 0xFF13,
           "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53, "Down": 0xFF54, "F11": 0xFFC8, "F12": 0xFFC9,
           "space": 0x20, "Control_L": 0xFFE3, "Shift_L": 0xFFE1, "Alt_L": 0xFFE9}
CLONE_NEWNS, CLONE_NEWNET, MS_BIND, MS_REC, MS_PRIVATE = 0x00020000, 0x40000000, 0x1000, 0x4000, 1 << 18


def keysym(name):
    if name in KEYSYMS:
        return KEYSYMS[name]
    if len(name) == 1:
        return ord(name)
    fail("no keysym known for the key %r" % name)


def own_tmp():
    """The check's process and its children see a /tmp and a network of their own from here on (once per process):
    X servers listen on abstract sockets too, which a network namespace keeps apart. What the check works with stays
    where it was: each folder of the old /tmp that holds a path of its command line, its working folder or these
    scripts (a build tree or a clone there) is carried into the new /tmp as it is."""
    if getattr(own_tmp, "entered", False):
        return
    libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
    used = [os.getcwd(), os.path.dirname(os.path.abspath(__file__))] + [a for a in sys.argv[1:] if a.startswith("/")]
    carried = sorted({os.path.realpath(p).split("/")[2] for p in used
                      if os.path.realpath(p).startswith("/tmp/") and os.path.exists(p)})
    if libc.unshare(CLONE_NEWNS | CLONE_NEWNET) != 0 or libc.mount(b"none", b"/", None, MS_REC | MS_PRIVATE, None) != 0:
        fail("no /tmp of the check's own: %s (the check needs root, as CI has)" % os.strerror(ctypes.get_errno()))
    old_tmp = os.open("/tmp", os.O_PATH | os.O_DIRECTORY)  # in the new namespace, as a bind's source must be
    if libc.mount(b"tmpfs", b"/tmp", b"tmpfs", 0, b"mode=1777") != 0:
        fail("no /tmp of the check's own: %s" % os.strerror(ctypes.get_errno()))
    for name in carried:
        place = os.path.join("/tmp", name)
        os.mkdir(place)
        if libc.mount(("/proc/self/fd/%d/%s" % (old_tmp, name)).encode(), place.encode(), None, MS_BIND | MS_REC,
                      None) != 0:
            fail("%s could not be carried into the check's own /tmp: %s" % (place, os.strerror(ctypes.get_errno())))
    os.close(old_tmp)
    own_tmp.entered = True


def wait_for(what, test, timeout=SETTLE_TIMEOUT):
    """What the test finds once it finds something; fails after the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        found = test()
        if found:
            return found
        if time.monotonic() > deadline:
            fail("%s did not happen within %g s" % (what, timeout))
        time.sleep(LOOK_INTERVAL)


class Rfb:
    """A VNC client of just what a player's hands do: keys and the pointer (RFB 3.8, no authentication)."""

    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        version = self.read(12)
        if not version.startswith(b"RFB "):
            fail("wayvnc does not speak RFB: %r" % version)
        self.socket.sendall(b"RFB 003.008\n")
        kinds = self.read(self.read(1)[0])
        if 1 not in kinds:
            fail("wayvnc asks for a password (security types %s)" % list(kinds))
        self.socket.sendall(bytes([1]))
        if struct.unpack(">I", self.read(4))[0] != 0:
            fail("wayvnc refused the connection")
        self.socket.sendall(bytes([1]))  # shared
        width, height = struct.unpack(">HH", self.read(4))
        self.read(16)  # the pixel format, which no picture read here needs
        self.read(struct.unpack(">I", self.read(4))[0])  # the desktop's name
        self.size = (width, height)

    def read(self, count):
        data = b""
        while len(data) < count:
            piece = self.socket.recv(count - len(data))
            if not piece:
                fail("wayvnc closed the connection")
            data += piece
        return data

    def key(self, sym, down):
        self.socket.sendall(struct.pack(">BBxxI", 4, 1 if down else 0, sym))

    def pointer(self, x, y, buttons):
        self.socket.sendall(struct.pack(">BBHH", 5, buttons, x, y))

    def close(self):
        self.socket.close()


class WaylandDesktop:
    """sway headless with XWayland and wayvnc, run as nobody in a runtime folder of their own; ended by end()."""

    def __init__(self, work, size="1024x768", extra_config="", outputs=1, socket_name=SOCKET, waits_for_pictures=True):
        """With more than one output, each of the size given, side by side from the left; the last is the one the
        hands and the pictures are on, and has the keyboard's focus. Unless it waits for pictures, sway shows a change
        of the windows at once, without waiting for their programs' new pictures (its transactions end after 1 ms),
        as it shows those of a program too busy to draw within the 200 ms it waits: a window made larger shown at its
        old size, the pointer's place in it told as in that."""
        own_tmp()
        try:
            self.start(work, size, extra_config, outputs, socket_name, waits_for_pictures)
        except BaseException:  # a start that failed or was interrupted leaves nothing running
            self.close()
            raise

    runtime = "/tmp/wayland-xw-runtime"

    def start(self, work, size, extra_config, outputs, socket_name, waits_for_pictures):
        self.work = work
        self.size = tuple(int(v) for v in size.split("x"))
        self.output = "HEADLESS-%d" % outputs
        self.origin = ((outputs - 1) * self.size[0], 0)  # the output's top left corner in sway's layout
        shutil.rmtree(self.runtime, ignore_errors=True)
        os.makedirs(self.runtime, mode=0o700)
        os.chown(self.runtime, 65534, 65534)
        config = os.path.join(self.runtime, "sway.config")
        with open(config, "w") as file:
            for number in range(outputs):
                file.write("output HEADLESS-%d resolution %dx%d position %d 0\n" %
                           ((number + 1,) + self.size + (number * self.size[0],)))
            file.write("xwayland force\ndefault_border none\nfocus_follows_mouse no\n%s\n" % extra_config)
        os.chmod(config, 0o644)
        self.environment = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": socket_name}
        base = {name: value for name, value in os.environ.items()
                if name not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XDG_RUNTIME_DIR")}
        self.base_environment = base
        # The desktop's own programs run as nobody, at home in the runtime folder (no setting of root's is read).
        base = dict(base, HOME=self.runtime)
        sway_environment = dict(base, XDG_RUNTIME_DIR=self.runtime, WLR_BACKENDS="headless",
                                WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1",
                                WLR_HEADLESS_OUTPUTS=str(outputs))
        self.log = open(os.path.join(work, "sway.log"), "w")
        impatient = [] if waits_for_pictures else ["-D", "txn-timeout=1"]
        self.sway = subprocess.Popen(UNPRIVILEGED + ["sway", "-c", config] + impatient, env=sway_environment,
                                     stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        socket_path = wait_for("sway's Wayland socket", lambda: self.first_socket())
        os.symlink(socket_path, os.path.join(self.runtime, socket_name))
        self.environment["SWAYSOCK"] = wait_for("sway's command socket", lambda: (
            glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock")) or [None])[0])
        wait_for("sway's outputs", lambda: all(any(o["name"] == "HEADLESS-%d" % (number + 1) for o in self.outputs())
                                               for number in range(outputs)))
        if outputs > 1:
            self.swaymsg("focus", "output", self.output)
        self.environment["DISPLAY"] = ":" + wait_for("XWayland's display", self.xwayland_display)[len("X"):]
        # XWayland lets in only its own user's programs; the game runs as root (the check's user), let in by name as a
        # desktop's session lets in another user of the machine.
        subprocess.run(UNPRIVILEGED + ["xhost", "+si:localuser:root"], env=dict(base, **self.environment), check=True,
                       stdout=subprocess.DEVNULL)
        self.wayvnc_socket = os.path.join(self.runtime, "wayvnc.sock")
        self.wayvnc = subprocess.Popen(UNPRIVILEGED + ["wayvnc", "--unix-socket", "-o", self.output, self.wayvnc_socket],
                                       env=dict(base, **self.environment), stdout=self.log, stderr=subprocess.STDOUT)
        wait_for("wayvnc's socket", self.wayvnc_listening)
        self.rfb = Rfb(self.wayvnc_socket)
        self.pointer = (self.size[0] // 2, self.size[1] // 2)
        self.buttons = 0
        self.rfb.pointer(*self.pointer, 0)

    def first_socket(self):
        if self.sway.poll() is not None:
            fail("sway ended at its start (exit status %d); see %s" % (self.sway.returncode, self.log.name))
        sockets = [path for path in glob.glob(os.path.join(self.runtime, "wayland-*"))
                   if not path.endswith(".lock") and not os.path.islink(path)]
        return sockets[0] if sockets else None

    def wayvnc_listening(self):
        if self.wayvnc.poll() is not None:
            fail("wayvnc ended at its start (exit status %d); see %s" % (self.wayvnc.returncode, self.log.name))
        return os.path.exists(self.wayvnc_socket)

    def xwayland_display(self):
        """The X display XWayland listens on once it runs (its socket, named X<n>)."""
        held = [name for name in os.listdir("/tmp/.X11-unix")] if os.path.isdir("/tmp/.X11-unix") else []
        return held[0] if held and self.xwayland_pid() else None

    def xwayland_pid(self):
        found = subprocess.run(["pgrep", "-s", str(self.sway.pid), "-x", "Xwayland"], capture_output=True, text=True)
        return int(found.stdout.split()[0]) if found.stdout.split() else None

    def game_environment(self, **more):
        """The environment a program started on this desktop gets, as a desktop session gives it to a user of its
        own: a runtime folder of that user's (root's, the check's), the compositor's socket by its path and XWayland's
        display; more's values added (None takes a variable out)."""
        own = os.path.join("/tmp", "wayland-xw-runtime-%d" % os.getuid())
        os.makedirs(own, mode=0o700, exist_ok=True)
        settings = {"XDG_RUNTIME_DIR": own, "WAYLAND_DISPLAY": os.path.join(self.runtime, self.environment["WAYLAND_DISPLAY"]),
                    "DISPLAY": self.environment["DISPLAY"]}
        settings.update(more)
        return settings

    # The compositor's view of the desktop.
    def swaymsg(self, *arguments):
        result = subprocess.run(["swaymsg", "-s", self.environment["SWAYSOCK"], "-r"] + list(arguments),
                                capture_output=True, text=True)
        return json.loads(result.stdout) if result.returncode == 0 and result.stdout else None

    def outputs(self):
        return self.swaymsg("-t", "get_outputs") or []

    def windows(self):
        """Every window of sway's tree (its nodes that show a program's surface), floating ones too."""
        found = []

        def walk(node):
            if node.get("pid") is not None:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.swaymsg("-t", "get_tree") or {})
        return found

    def windows_named(self, name):
        return [node for node in self.windows() if node.get("name") == name]

    def window_named(self, name):
        """The visible window of that title, once there is one."""
        return wait_for("a window named %r" % name,
                        lambda: [node for node in self.windows_named(name) if node.get("visible")])[0]

    def focused(self):
        return [node for node in self.windows() if node.get("focused")]

    # A player's hands, through the compositor.
    def key(self, name):
        """A key pressed and released, to whichever window has the keyboard."""
        sym = keysym(name)
        self.rfb.key(sym, True)
        time.sleep(0.05)
        self.rfb.key(sym, False)

    def put_pointer(self, x, y):
        x, y = max(0, min(self.size[0] - 1, x)), max(0, min(self.size[1] - 1, y))
        self.pointer = (x, y)
        self.rfb.pointer(x, y, self.buttons)

    def press(self, down, button=1):
        self.buttons = (self.buttons | button) if down else (self.buttons & ~button)
        self.rfb.pointer(*self.pointer, self.buttons)

    # The picture, through the compositor.
    def picture(self, left=0, top=0, width=None, height=None):
        """The watched output's pixels in the rectangle (in its own coordinates), as rows of 4-byte pixels (B, G, R, unused) as screen_game grabs."""
        width, height = width or self.size[0], height or self.size[1]
        left, top = left + self.origin[0], top + self.origin[1]
        shot = subprocess.run(["grim", "-t", "ppm", "-g", "%d,%d %dx%d" % (left, top, width, height), "-"],
                              capture_output=True, env=dict(self.base_environment, **self.environment))
        if shot.returncode != 0:
            fail("grim could not read the screen: %s" % shot.stderr.decode(errors="replace").strip())
        data = shot.stdout
        fields, at = [], 0
        while len(fields) < 4:  # "P6", width, height, the largest value, each ended by a blank
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        rgb = data[at + 1:]
        shot_width, shot_height = int(fields[1]), int(fields[2])
        rows = []
        for y in range(shot_height):
            line = rgb[y * shot_width * 3:(y + 1) * shot_width * 3]
            row = bytearray(shot_width * 4)
            row[0::4], row[1::4], row[2::4] = line[2::3], line[1::3], line[0::3]
            rows.append(bytes(row))
        return rows

    # The session's end.
    def kill_xwayland(self, how=signal.SIGKILL):
        pid = self.xwayland_pid()
        if pid is None:
            fail("no XWayland runs")
        os.kill(pid, how)

    def end(self, how=signal.SIGTERM):
        """The compositor ended as a logout ends it (SIGTERM) or as a crash (SIGKILL); XWayland and wayvnc go with it;
        awaited."""
        if self.sway.poll() is None:
            os.kill(self.sway.pid, how)
        self.sway.wait()
        self.close()

    def close(self):
        """Whatever of the desktop still runs, ended; the runtime folders removed."""
        if hasattr(self, "rfb"):
            self.rfb.close()
        for process in (getattr(self, "wayvnc", None), getattr(self, "sway", None)):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()
        if hasattr(self, "sway"):
            try:
                os.killpg(self.sway.pid, signal.SIGKILL)  # XWayland, when sway's kill left it
            except ProcessLookupError:
                pass
        shutil.rmtree(self.runtime, ignore_errors=True)
        shutil.rmtree(os.path.join("/tmp", "wayland-xw-runtime-%d" % os.getuid()), ignore_errors=True)
        if hasattr(self, "log"):
            self.log.close()


class WaylandScreen(Screen):
    """screen_game's Screen over the Wayland desktop: the same places and grabs, the picture from grim, the pointer
    moved and pressed through wayvnc, the game's window found in sway's tree."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.width, self.height = desktop.size
        self.fit(0, 0, self.width, self.height)

    def close(self):
        pass

    def fit_to_game(self):
        for node in self.desktop.windows_named("Velmorine"):
            rect = node["rect"]
            if node.get("visible") and rect["width"] >= GAME_WIDTH and rect["height"] >= GAME_HEIGHT:
                origin = self.desktop.origin  # the window's place on the watched output
                self.fit(rect["x"] - origin[0], rect["y"] - origin[1], rect["width"], rect["height"])
                return

    def pointer(self):
        return self.desktop.pointer

    def move_by(self, dx, dy):
        """In steps of at most 10 pixels, as a hand moves a mouse (the compositor sends each as a relative motion
        too)."""
        while dx or dy:
            step_x, step_y = max(-10, min(10, dx)), max(-10, min(10, dy))
            at_x, at_y = self.desktop.pointer
            self.desktop.put_pointer(at_x + step_x, at_y + step_y)
            dx, dy = dx - step_x, dy - step_y
            time.sleep(0.005)

    def warp_to(self, x, y):
        self.on_screen(x, y)
        self.desktop.put_pointer(x, y)

    def place_at(self, x, y):
        self.desktop.put_pointer(x, y)

    def press(self, down):
        self.desktop.press(down)

    def grab_rectangle(self, left, top, width, height):
        return self.desktop.picture(left, top, width, height)
