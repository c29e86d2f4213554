#!/usr/bin/env python3
# The game's window taken away by another program (`xdotool windowclose`: the X window destroyed) at moments in its
# first 2 seconds on the screen, counted from the moment the X server has it viewable: while the game still builds its
# input, display, data and sound, and while its start-up screen runs. The moments lie closer together early, where the
# build is, each at a random place in its share of the 2 s (the seed is printed). Every run must be a close: the game
# ends within the limit (seconds) with exit status 0 and its session log closed, without a fault; it does not go on in
# a window of its own making in place of the one taken away.
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_window_taken_away_check.py <dist> <work> <manager> <runs> \
#       <limit> [seed]
import os
import random
import subprocess
import sys
import time

from game_close_at_once_check import IGNORE_X_ERRORS, first_window
from screen_game import Game, Screen, fail, fresh_folder, start_window_manager

SPAN = 2.0  # seconds from the window's first appearance


def moments(runs, generator):
    """The runs' moments in the span: the n-th in its share [(n/runs)^3, ((n+1)/runs)^3) of it."""
    return [SPAN * ((n + generator.random()) / runs) ** 3 for n in range(runs)]


def taken_away(dist, work, screen, moment, limit):
    fresh_folder(work)
    game = Game(dist, work, screen)
    try:
        window = first_window(screen, game)
        time.sleep(moment)
        subprocess.run(["xdotool", "windowclose", str(window)], check=True, capture_output=True)
        status, took = game.ending("its window was taken away %.2f s after it appeared" % moment)
    finally:
        if game.running():
            game.process.kill()
    with open(os.path.join(work, "Exception.log"), errors="replace") as file:
        if "Exception:" in file.read():
            fail("the window taken away %.2f s after it appeared: the game faulted" % moment)
    game.ended_cleanly(status)
    if took > limit:
        fail("the window taken away %.2f s after it appeared: the game took %.2f s to end" % (moment, took))
    return took


def main():
    dist, work, manager, runs, limit = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5])
    seed = int(sys.argv[6]) if len(sys.argv) > 6 else random.randrange(1 << 30)
    print("seed %d" % seed, flush=True)
    screen = Screen()
    screen.x11.XSetErrorHandler(IGNORE_X_ERRORS)
    start_window_manager(manager, work)
    slowest = 0.0
    for run, moment in enumerate(moments(runs, random.Random(seed))):
        slowest = max(slowest, taken_away(dist, os.path.join(work, str(run)), screen, moment, limit))
    print("%d runs under %s, the window taken away from 0 to %g s after it appeared: each a close, the slowest in "
          "%.2f s" % (runs, manager, SPAN, slowest))


if __name__ == "__main__":
    main()
