#!/usr/bin/env python3
# A window manager that ends under the game with none after it (SIGTERM, the X server stays): the game shows its
# picture again within 3 s and answers the mouse and the keyboard at once, as where no window manager ran from the
# start. The places of the game:
#   menu    its main menu: a click on Options opens the options form; a window manager started afterwards takes the
#           game over, and a click on the form's Back brings the main menu again
#   arcade  the arcade's front page: a click on its list button opens the list of games
#   play    the first mission in play: its picture comes back, and Escape brings the in-game menu
# Each place has an X server of its own (Xvfb) of the size given, on the first display number from the one given that
# is free. The game is ended by SIGTERM after each place, exit status 0.
#   python3 game_manager_gone_check.py <dist> <work> <manager> <size> <first display number> [<places>]
# (places: some of menu, arcade and play, joined by a comma; all of them when not given)
import os
import signal
import subprocess
import sys
import time

from game_arcade_screen_check import ALL_GAMES, ARCADE_BUTTON, OPTIONS_BACK, OPTIONS_BUTTON
from game_desktop_check import wait_for
from game_logout_check import game_on_own_server, game_window, in_play
from screen_game import GAME_HEIGHT, GAME_WIDTH, SETTLE_TIMEOUT, Screen, fail, key, save_png
from window_manager import start_window_manager

PLACES = ("menu", "arcade", "play")
SHOWN_WITHIN = 3.0  # seconds from the window manager's end
# Game pixels compared between the picture before the window manager's end and after, away from the cursor: a grid.
GRID = [(x, y) for x in range(20, GAME_WIDTH, 40) for y in range(20, GAME_HEIGHT, 40)]


def alike(screen, before_screen, before, after):
    """Nine in ten of the grid's game pixels keep their colour (within the scaling's blur) from one picture to the
    other, each read at the place its own screen showed the game's picture."""
    kept = 0
    for place in GRID:
        old, new = before_screen.colour_at(before, place), screen.colour_at(after, place)
        kept += all(abs(a - b) <= 40 for a, b in zip(old, new))
    return kept >= len(GRID) * 9 // 10


def picture_back(game, before_screen, before, what):
    """The picture as it was before the window manager's end, on the screen within the time allowed; the grab."""
    deadline = time.monotonic() + SHOWN_WITHIN
    while time.monotonic() < deadline:
        if not game.running():
            fail("the game ended after the window manager's end")
        game.screen.fit_to_game()
        grab = game.screen.grab()
        if alike(game.screen, before_screen, before, grab):
            return grab
        time.sleep(0.1)
    save_png(os.path.join(game.work, "after-the-end.png"), game.screen.grab(whole=True))
    fail("%s: the picture did not come back within %g s of the window manager's end" % (what, SHOWN_WITHIN))


def play_shown(game, what):
    """In play the picture moves (or stands paused, the game having lost the keyboard as the window manager ended):
    it is back when most of the grid shows something other than black."""
    deadline = time.monotonic() + SHOWN_WITHIN
    while time.monotonic() < deadline:
        game.screen.fit_to_game()
        grab = game.screen.grab()
        if sum(game.screen.colour_at(grab, place) != (0, 0, 0) for place in GRID) >= len(GRID) // 2:
            return grab
        time.sleep(0.1)
    save_png(os.path.join(game.work, "after-the-end.png"), game.screen.grab(whole=True))
    fail("%s: the picture of play did not come back within %g s of the window manager's end" % (what, SHOWN_WITHIN))


def framed(window):
    """Whether the window is in a window manager's frame: its parent is not the root."""
    tree = subprocess.run(["xwininfo", "-children", "-id", window], capture_output=True, text=True).stdout
    return "Parent window id" in tree and "(the root window)" not in tree.split("Parent window id")[1].splitlines()[0]


def snapshot(screen):
    """Where the game's picture was on the screen, to read the picture taken there later."""
    copy = Screen.__new__(Screen)
    copy.scale, copy.origin = screen.scale, screen.origin
    return copy


def manager_gone(dist, work, manager, size, first, place):
    what = "%s ended with the game %s" % (manager.split()[0], {"menu": "in its main menu", "arcade": "in the arcade",
                                                                "play": "in play"}[place])
    with game_on_own_server(dist, work, manager, size, first) as (server, window_manager, game):
        screen = game.screen
        game.wait_for_main_menu()
        game.go = screen.warp_to
        if place == "arcade":
            game.click(ARCADE_BUTTON, "the arcade's front page", game.on_front_page)
        elif place == "play":
            in_play(game)
        before_screen, before = snapshot(screen), screen.grab()
        window_manager.send_signal(signal.SIGTERM)
        window_manager.wait(10)
        if place == "play":
            play_shown(game, what)
            key("Escape")
            game.until_shown("%s: the in-game menu" % what, game.on_in_game_menu)
        else:
            picture_back(game, before_screen, before, what)
            game.at = None  # the pointer's place on the new picture is not known
            if place == "menu":
                game.click(OPTIONS_BUTTON, "%s: the options form" % what, game.on_options)
                start_window_manager(manager, work)
                wait_for("%s: the game's window taken over by a window manager started afterwards" % what,
                         lambda: framed(game_window()))
                game.until_shown("%s: the options form under it" % what, game.on_options, fitting=True)
                game.click(OPTIONS_BACK, "%s: the main menu under a window manager started afterwards" % what,
                           game.on_main_menu)
            else:
                game.click(ALL_GAMES, "%s: the arcade's list" % what, game.on_list)
        game.process.send_signal(signal.SIGTERM)
        status = game.ending("%s: the desktop's quit" % what, SETTLE_TIMEOUT)[0]
    if status != 0:
        fail("%s: the game ended with %s at the desktop's quit" % (what, status))


def main():
    dist, work, manager, size, first = sys.argv[1:6]
    places = sys.argv[6].split(",") if len(sys.argv) > 6 else PLACES
    for place in places:
        manager_gone(dist, os.path.join(work, place), manager, size, int(first), place)
    print("%s ended under the game on a %s screen with none after it (%s): the picture back within %g s, and the game "
          "answering" % (manager.split()[0], size, ", ".join(places), SHOWN_WITHIN))


if __name__ == "__main__":
    main()
