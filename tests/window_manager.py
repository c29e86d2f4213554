#!/usr/bin/env python3
"""The window managers that players run, started for an on-screen check as they run them, with a home of their own in
the check's work folder (they write their settings there) and F11 left to the game, and awaited until they hold the
screen: they have taken the root window's redirection (every map request goes to them), and one that follows the
desktop's conventions (EWMH) has then named itself through _NET_SUPPORTING_WM_CHECK, the last of its preparations.
Measured on Xvfb from each one's start: openbox takes the redirection at 0.27 s and names itself at 0.32 s, matchbox
at 0.13 s and 0.37 s, i3 at 0.27 s and 0.35 s, metacity at 1.03 s for both, icewm at 0.43 s and 0.44 s, fluxbox at
0.15 s and 0.68 s; twm only takes the redirection. Until it names itself, a manager may still be adopting the windows
already there, and a program that reads its conventions then finds none.
From a shell, for a manager it started itself:
  python3 window_manager.py <its process id> <its command name>"""
import atexit
import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Seconds a manager may take to hold the screen before the check fails: generous, for a loaded machine.
HOLD_TIMEOUT = 60.0
# The managers that never name themselves through _NET_SUPPORTING_WM_CHECK: the redirection is all they take.
WITHOUT_CONVENTIONS = ("twm",)
SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
TWM_SETTINGS = "/etc/X11/twm/system.twmrc"


def written(path, text):
    with open(path, "w") as file:
        file.write(text)
    return path


def twm_settings(folder):
    """twm's own has the person place each new window with the mouse; it places them itself here."""
    with open(TWM_SETTINGS) as file:
        return ["-f", written(os.path.join(folder, "twmrc"), "RandomPlacement\nUsePPosition \"on\"\n" + file.read())]


def fluxbox_settings(folder, environment):
    """fluxbox's own show a toolbar over the screen's foot and set the wallpaper at each start through fbsetbg, which,
    finding none of the programs it drives, opens a window over the middle of the screen saying so: it runs with the
    toolbar hidden and an fbsetbg that does nothing found first, and takes commands from other programs (its end)."""
    os.makedirs(os.path.join(environment["HOME"], ".fluxbox"), exist_ok=True)
    written(os.path.join(environment["HOME"], ".fluxbox", "init"),
            "session.configVersion: 13\nsession.screen0.toolbar.visible: false\n"
            "session.screen0.allowRemoteActions: true\n")
    programs = os.path.join(folder, "bin")
    os.makedirs(programs, exist_ok=True)
    os.chmod(written(os.path.join(programs, "fbsetbg"), "#!/bin/sh\n"), 0o755)
    environment["PATH"] = programs + os.pathsep + environment["PATH"]


# What each one needs in its environment, its settings written into its home or its folder.
ENVIRONMENTS = {"fluxbox": fluxbox_settings}
# Each one's arguments beyond its command line, its settings written into its folder.
ARGUMENTS = {
    # i3's own configuration starts a wizard that asks for a configuration of the person's, in a window of its own.
    "i3": lambda folder: ["-c", written(os.path.join(folder, "i3.config"), "font pango:DejaVu Sans 8\n")],
    "xfwm4": lambda folder: ["--compositor=off"],
    "twm": twm_settings,
    # matchbox's own key bindings take F11 (its full-screen toggle) before any program sees it: it runs with its other
    # bindings only, so that F11 reaches the game.
    "matchbox-window-manager": lambda folder: ["-kbdconfig", written(os.path.join(folder, "kbdconfig"),
                                                                  "<alt>f4=close\n<alt>Tab=next\n")],
}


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


def await_root(until, ended, too_long):
    """Returns once until(root) holds of the screen's root; None, or what went wrong: ended() says how the manager
    ended first, or too_long once the time ran out."""
    root = Root()
    previous = root.x11.XSetErrorHandler(ctypes.cast(IGNORE_X_ERRORS, ctypes.c_void_p))
    try:
        deadline = time.monotonic() + HOLD_TIMEOUT
        while not until(root):
            how = ended()
            if how:
                return how
            if time.monotonic() > deadline:
                return too_long
            time.sleep(0.01)
        return None
    finally:
        root.x11.XSetErrorHandler(previous)
        root.close()


def await_holding(manager, ended):
    """Returns once the manager holds the screen; None, or what went wrong: it ended (ended() says how) or the time
    ran out."""
    def ended_first():
        how = ended()
        return how and "the window manager %s ended (%s) before it held the screen" % (manager, how)
    return await_root(lambda root: holds_the_screen(root, manager), ended_first,
                      "the window manager %s did not hold the screen within %g s (looked for the root's redirection "
                      "taken and, from a manager with the desktop's conventions, _NET_SUPPORTING_WM_CHECK)" %
                      (manager, HOLD_TIMEOUT))


def lets_go(root):
    """Whether no manager holds the screen: no client has the root's redirection, and none names itself."""
    return not root.redirected() and not root.named_manager()


def await_let_go():
    """Returns once no window manager holds the screen (the one there has ended, and the X server has taken back
    what it held); None, or what went wrong: the time ran out."""
    return await_root(lets_go, lambda: None,
                      "a window manager still held the screen %g s after its end" % HOLD_TIMEOUT)


def settings_bus(environment):
    """xfwm4 keeps its settings in xfconf, which it reaches over a session bus: one of the run's own, in a process
    group of its own with the services it starts."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                            "--address=unix:dir=" + environment["XDG_RUNTIME_DIR"]], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, env=environment, start_new_session=True)
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    return bus


class WindowManager:
    """A window manager started for a run (a command line), once it holds the screen; its end is asked for by a
    signal (SIGTERM is a logout's) or left to the X server's."""

    def __init__(self, manager, work):
        folder = os.path.join(work, "window-manager")
        home = os.path.join(folder, "home")
        os.makedirs(home, exist_ok=True)
        # Their files of the session (i3's socket, the settings bus's) in a folder of their own, short enough for the
        # sockets' names wherever the check's folder is, and gone at the end of the check.
        self.runtime = tempfile.mkdtemp(prefix="wm-")
        atexit.register(shutil.rmtree, self.runtime, True)
        environment = dict(os.environ, HOME=home, NO_AT_BRIDGE="1", XDG_RUNTIME_DIR=self.runtime)
        name = self.name = os.path.basename(manager.split()[0])
        self.bus = settings_bus(environment) if name == "xfwm4" else None
        ENVIRONMENTS.get(name, lambda folder, environment: None)(folder, environment)
        # The command line's own options win over the defaults (xfwm4 --compositor=on).
        given = {option.split("=")[0] for option in manager.split()[1:]}
        arguments = [a for a in ARGUMENTS.get(name, lambda folder: [])(folder) if a.split("=")[0] not in given]
        self.process = subprocess.Popen(manager.split() + arguments, env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        failure = await_holding(manager, lambda: self.process.poll() is not None and
                                "exit status %d" % self.process.returncode)
        if failure:
            self.close()
            sys.exit("FAILED: " + failure)

    def send_signal(self, number):
        self.process.send_signal(number)

    def end(self):
        """Asks the window manager to end as a person ends it, its end awaited: SIGTERM, but for fluxbox, whose
        handler of it talks to the X server from within the signal and hangs for ever when the signal came while
        fluxbox waited for an answer of the server (1 end in 30 or so), its own command to end."""
        if self.name == "fluxbox":
            subprocess.run(["fluxbox-remote", "Exit"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           check=True)
        else:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(HOLD_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.close()
            sys.exit("FAILED: the window manager %s was still running %g s after it was asked to end" %
                     (self.name, HOLD_TIMEOUT))

    def wait(self, timeout=None):
        return self.process.wait(timeout)

    def close(self):
        """The window manager and its bus ended, whatever they were doing."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.bus:
            os.killpg(self.bus.pid, signal.SIGKILL)
            self.bus.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


def start_window_manager(manager, work):
    """The window manager named (a command line; "none" for none), its settings in a folder of the work folder, once
    it holds the screen; None for none."""
    return None if manager == "none" else WindowManager(manager, work)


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
