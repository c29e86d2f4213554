#!/usr/bin/env python3
# The programs' windows as a desktop's dock reads them: each carries the game's own art at 64 x 64 as its icon
# (_NET_WM_ICON), and its class is the program's name, which its desktop entry's StartupWMClass names, so the dock
# groups the window under the entry's icon. The game's SDL window and the language chooser's GTK dialog, in turn.
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_window_icon_check.py <dist> <work>
import os
import signal
import subprocess
import sys

from screen_game import Game, Screen, fail, fresh_folder

ICON_SIDE = 64
# Each program: how it is started in the work folder, its window's title, and its desktop entry's StartupWMClass.
PROGRAMS = [
    ("Velmorine", "^Velmorine$", "Velmorine"),
    ("Dobranth", "^Language selection for Velmorine$", "Dobranth"),
]


def start(program, dist, work, screen):
    if program == "Velmorine":
        return Game(dist, work, screen).process
    env = dict(os.environ, VEL_HEADLESS="0", VEL_REGISTRY_FILE=os.path.join(work, "registry.reg"),
               VEL_INSTANCE_DIR=work)
    return subprocess.Popen([os.path.join(os.path.abspath(dist), program)], cwd=work, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def window_named(title, process):
    """The program's window once the X server shows it."""
    try:
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                               capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        fail("no window %s appeared (the program %s)" % (title, "runs" if process.poll() is None else "ended"))
    return found.stdout.split()[0]


def window_property(window, name, *format_args):
    done = subprocess.run(["xprop", "-id", window] + list(format_args) + [name], capture_output=True, text=True)
    return done.stdout.strip()


def check(program, title, wm_class_wanted, dist, work, screen):
    folder = os.path.join(work, program)
    fresh_folder(folder)
    process = start(program, dist, folder, screen)
    window = window_named(title, process)
    icon = window_property(window, "_NET_WM_ICON", "-f", "_NET_WM_ICON", "32c", " = $0+")  # numbers, not a drawing
    wm_class = window_property(window, "WM_CLASS")
    process.send_signal(signal.SIGTERM)
    process.wait()
    values = [int(v) for v in icon.split("=", 1)[1].split(",")] if "=" in icon else []
    opaque = sum(1 for v in values[2:] if v >> 24 == 0xFF)
    print("%s: icon of %s values, %d opaque pixels; %s" % (program, len(values), opaque, wm_class))
    if values[:2] != [ICON_SIDE, ICON_SIDE] or len(values) < 2 + ICON_SIDE ** 2:
        fail("%s's window has no icon of %d x %d: %s" % (program, ICON_SIDE, ICON_SIDE, icon[:200]))
    if opaque == 0:
        fail("%s's window icon is blank" % program)
    if '"%s"' % wm_class_wanted not in wm_class:
        fail("%s's window class is not its desktop entry's %s: %s" % (program, wm_class_wanted, wm_class))


def main():
    dist, work = sys.argv[1], sys.argv[2]
    screen = Screen()
    fresh_folder(work)
    for program, title, wm_class in PROGRAMS:
        check(program, title, wm_class, dist, work, screen)
    print("PASS")


main()
