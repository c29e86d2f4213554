"""The window managers that players run, started for a check as they run them, with a home of their own in the check's
work folder (they write their settings there) and F11 left to the game, and awaited until they hold the screen: until
some client takes the root window's substructure redirection, which only a window manager does."""
import os
import re
import signal
import subprocess

from game_desktop_check import wait_for, without_f11_binding
from screen_game import fail

# Each one's command, beyond its name; matchbox's own key bindings take F11 (game_desktop_check.py).
ARGUMENTS = {
    # i3's own configuration starts a wizard that asks for a configuration of the person's, in a window of its own.
    "i3": lambda work: ["-c", written(os.path.join(work, "i3.config"), "font pango:DejaVu Sans 8\n")],
    "xfwm4": lambda work: ["--compositor=off"],
    # twm's own has the person place each new window with the mouse; it places them itself here.
    "twm": lambda work: ["-f", written(os.path.join(work, "twmrc"), "RandomPlacement\nUsePPosition \"on\"\n" +
                                       read(TWM_SETTINGS))],
    "matchbox-window-manager": lambda work: without_f11_binding("matchbox-window-manager", work).split(),
}
TWM_SETTINGS = "/etc/X11/twm/system.twmrc"
HOLD_TIMEOUT = 20.0  # seconds for a window manager to take the screen; fluxbox first writes its settings


def read(path):
    with open(path) as file:
        return file.read()


def written(path, text):
    with open(path, "w") as file:
        file.write(text)
    return path


def holds_screen():
    """Whether a client has asked for the root window's substructure redirection, as a window manager does."""
    events = subprocess.run(["xwininfo", "-root", "-events"], capture_output=True, text=True).stdout
    wanted = re.search(r"Someone wants these events:(.*?)Do not propagate", events, re.DOTALL)
    return bool(wanted) and "SubstructureRedirect" in wanted.group(1)


def settings_bus(environment):
    """xfwm4 keeps its settings in xfconf, which it reaches over a session bus: one of the run's own, in a process
    group of its own with the services it starts."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True, env=environment, start_new_session=True)
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    return bus


class WindowManager:
    """A window manager started for a run; its end is asked for by SIGTERM (a logout's) or left to the X server's."""

    def __init__(self, manager, work):
        home = os.path.join(work, "home")
        os.makedirs(home, exist_ok=True)
        environment = dict(os.environ, HOME=home, NO_AT_BRIDGE="1")
        self.bus = settings_bus(environment) if manager == "xfwm4" else None
        arguments = ARGUMENTS.get(os.path.basename(manager.split()[0]), lambda work: [])(work)
        self.process = subprocess.Popen(manager.split() + arguments, env=environment, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        wait_for("%s holding the screen" % manager, lambda: holds_screen() or self.process.poll() is not None,
                 HOLD_TIMEOUT)
        if self.process.poll() is not None:
            self.close()
            fail("%s ended as it started (status %d)" % (manager, self.process.returncode))

    def send_signal(self, number):
        self.process.send_signal(number)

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
