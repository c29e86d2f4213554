#!/usr/bin/env python3
# The game's start-up screen stands for its 5 s of running time though the game is stopped while it shows: run on a
# real screen (Xvfb), the game is stopped (SIGSTOP, as a terminal's Ctrl+Z, a debugger or a paused virtual machine
# stop it) two seconds after its start-up screen shows, for some seconds, and continued (SIGCONT). The screen must then
# stand for what is left of its time, not end at once as if the stop had been time spent on it.
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_startup_stop_check.py <dist> <work> <window manager>
import os
import signal
import sys
import time

from screen_game import fail, save_png, start_game

STARTUP_SECONDS = 5.0
SHOWN_BEFORE_STOP = 2.0
STOPPED_SECONDS = 6.0
# Running time the screen must be seen to stand, at least: what it stands less the looks' own lateness (the first
# look comes a little after the screen does, and a slow machine only makes it stand longer).
LEAST_SEEN = 3.5


def first_picture(game):
    """The start-up screen once it has faded in, and when something of it was first seen."""
    seen = []

    def shows(grab):
        if not seen and any(b for row in grab[::40] for b in row[::160]):
            seen.append(time.monotonic())
        return game.on_startup_screen(grab)
    shows.__doc__ = game.on_startup_screen.__doc__
    game.until_shown("the start-up screen", shows, fitting=True)
    return seen[0]


def still_starting(game):
    game.screen.fit_to_game()
    return game.on_startup_screen(game.screen.grab())


def main():
    screen, game = start_game(*sys.argv[1:4])
    try:
        seen = first_picture(game)
        time.sleep(max(0.0, seen + SHOWN_BEFORE_STOP - time.monotonic()))
        if not still_starting(game):
            kept = game.keep("before-stop.png", screen.grab(whole=True))
            fail("the start-up screen did not stand for %g s before the stop (%s)" % (SHOWN_BEFORE_STOP, kept))
        stopped = time.monotonic()
        os.kill(game.process.pid, signal.SIGSTOP)
        time.sleep(STOPPED_SECONDS)
        os.kill(game.process.pid, signal.SIGCONT)
        continued = time.monotonic()
        game.until("the start-up screen's end", lambda: not still_starting(game))
        ended = time.monotonic()
        standing = (stopped - seen) + (ended - continued)
        print("the start-up screen stood %.2f s of running time (%.2f s before a stop of %g s, %.2f s after)" %
              (standing, stopped - seen, STOPPED_SECONDS, ended - continued))
        if standing < LEAST_SEEN:
            save_png(os.path.join(game.work, "after-stop.png"), screen.grab(whole=True))
            fail("the start-up screen stood %.2f s of running time, not its %g s: the stop was counted as time "
                 "spent on it" % (standing, STARTUP_SECONDS))
    finally:
        if game.running():
            game.process.kill()


if __name__ == "__main__":
    main()
