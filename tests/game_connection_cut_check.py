#!/usr/bin/env python3
# The X server's end at a chosen moment of the game's talk with it: the game talks to the server through a display of
# the check's own (cutting_display.py), which ends every connection of the game's at that moment, as the server's end
# would. The moments:
#   keyboard   the game's window given the keyboard back by another program: the server ends at the game's request
#              for the keys of the modifiers, which SDL makes as it reads the keyboard's state, after its others
#   lastwords  the game hidden by F11, waiting: the server's last words, a move of the game's window, come with its end,
#              which the game finds only as it reads them
#   request-N  the window manager ended: the server ends at the Nth request the game makes after (a search by hand,
#              one run for each N)
# Each run is on an X server of its own (Xvfb) of 640 x 480, on the first display number from the one given that is
# free, and the check's display on the next free one from there, with the window manager named ("none": none) started
# first; each must end the game within the limit (seconds) as a close ends it, as the logout check has it
# (game_logout_check.py): exit status 0, the display's end named in the session log, the players file saved whole and
# the settings stored.
#   python3 game_connection_cut_check.py <dist> <work> <manager> <limit> <first display number> <moment>[,<moment>...]
import os
import signal
import subprocess
import sys
import time

import game_logout_check as logout
from cutting_display import OPCODES, CuttingDisplay
from game_arcade_screen_check import ArcadeGame
from game_desktop_check import on_screen, wait_for
from screen_game import Screen, fail
from window_manager import start_window_manager

SIZE = "640x480"
CUT_TIMEOUT = 30.0  # seconds for the moment to come once it is awaited


def keyboard_back(game, cut, window):
    """The keyboard taken away to the root window and given back to the game's window, whose FocusIn has SDL read the
    keyboard's state; the server ends at its request for the modifiers' keys. The end is armed first: the game takes
    back a keyboard that is nobody's as soon as it sees it so, and a window manager may give it back too, so the
    window may be gone with the connection before the check gives it."""
    cut.cut_at(OPCODES["GetModifierMapping"])
    subprocess.run(["xdotool", "windowfocus", str(game.screen.root)], check=True)
    subprocess.run(["xdotool", "windowfocus", window], stderr=subprocess.DEVNULL)


def last_words(game, cut, window):
    """Hidden by F11 and waiting: the server's words held back from the game from then on, its window moved, and the
    words given with the end."""
    logout.given_keyboard(window)
    logout.key("F11")
    wait_for("the game's window off the screen", lambda: not on_screen(window), 10)
    cut.hold()
    subprocess.run(["xdotool", "windowmove", window, "7", "9"], check=True)
    wait_for("the server's words of the move held back", cut.holds_something, 10)
    cut.end()


def nth_request(window_manager, cut, count):
    if not window_manager:
        fail("request-N needs a window manager to end")
    cut.cut_at(None, count)
    window_manager.send_signal(signal.SIGTERM)
    window_manager.wait(10)


def cut_run(dist, work, manager, first, moment, limit):
    server = logout.XServer(SIZE, first)
    cut = CuttingDisplay(first)
    window_manager = None
    try:
        screen = Screen()
        logout.prepared(work)
        window_manager = start_window_manager(manager, work)
        game = ArcadeGame(dist, work, screen, environment={"DISPLAY": cut.display})
        try:
            game.wait_for_main_menu()
            game.go = game.screen.warp_to
            place = "menu"
            if moment == "lastwords":
                logout.shadows_off(game)
                game.click(logout.OPTIONS_BACK, "the main menu after the options form", game.on_main_menu)
                place = "hidden"
            window = logout.game_window()
            if moment == "keyboard":
                keyboard_back(game, cut, window)
            elif moment == "lastwords":
                last_words(game, cut, window)
            else:
                nth_request(window_manager, cut, int(moment.split("-")[1]))
            if not cut.ended.wait(CUT_TIMEOUT):
                fail("%s: the moment to end the connections never came" % moment)
            status, took = game.ending(moment)
        finally:
            if game.running():
                game.process.kill()
    finally:
        cut.close()
        server.process.kill()
        server.process.wait()
        if window_manager:
            window_manager.close()
    logout.saved_as_at_a_close(game, place, status, "the X server's end at %s" % moment)
    if took > limit:
        fail("%s: the game took %.2f s to end, more than %s" % (moment, took, limit))
    return took


def main():
    dist, work, manager, limit, first, moments = sys.argv[1:7]
    slowest = 0.0
    for moment in moments.split(","):
        started = time.monotonic()
        took = cut_run(dist, os.path.join(work, moment), manager, int(first), moment, float(limit))
        slowest = max(slowest, took)
        print("%s: a close in %.2f s (the run %.0f s)" % (moment, took, time.monotonic() - started))
    print("the X server's end at %s under %s: each a close, the slowest in %.2f s" % (moments, manager, slowest))


if __name__ == "__main__":
    main()
