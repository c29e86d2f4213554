#!/usr/bin/env python3
# The game's window as a desktop's dock reads it: its icon is the game's own art at 64 x 64 (_NET_WM_ICON), and its
# class is the program's name, which the desktop entry's StartupWMClass names, so the dock groups the window under
# the entry's icon.
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_window_icon_check.py <dist> <work>
import signal
import subprocess
import sys

from game_close_at_once_check import IGNORE_X_ERRORS, first_window
from screen_game import Game, Screen, fail, fresh_folder

ICON_SIDE = 64
STARTUP_WM_CLASS = "Velmorine"


def window_property(window, name, *format_args):
    done = subprocess.run(["xprop", "-id", str(window)] + list(format_args) + [name], capture_output=True, text=True)
    return done.stdout.strip()


def main():
    dist, work = sys.argv[1], sys.argv[2]
    screen = Screen()
    screen.x11.XSetErrorHandler(IGNORE_X_ERRORS)
    fresh_folder(work)
    game = Game(dist, work, screen)
    window = first_window(screen, game)
    icon = window_property(window, "_NET_WM_ICON", "-f", "_NET_WM_ICON", "32c", " = $0+")  # numbers, not a drawing
    wm_class = window_property(window, "WM_CLASS")
    game.process.send_signal(signal.SIGTERM)
    game.process.wait()
    values = icon.split("=", 1)[1].replace("\n", " ").split(",") if "=" in icon else []
    opaque = sum(1 for v in values[2:] if int(v.strip().split()[0]) >> 24 == 0xFF)
    print("icon: %s values, %d opaque pixels; %s" % (len(values), opaque, wm_class))
    if [v.strip().split()[0] for v in values[:2]] != [str(ICON_SIDE)] * 2 or len(values) != 2 + ICON_SIDE ** 2:
        fail("the window has no icon of %d x %d: %s" % (ICON_SIDE, ICON_SIDE, icon[:200]))
    if opaque == 0:
        fail("the window's icon is blank")
    if '"%s"' % STARTUP_WM_CLASS not in wm_class:
        fail("the window's class is not the desktop entry's %s: %s" % (STARTUP_WM_CLASS, wm_class))
    print("PASS")


main()
