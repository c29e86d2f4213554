#!/usr/bin/env python3
# A logout as a desktop makes it: the window manager ends first (SIGTERM, and its end awaited, so that it has taken its
# properties off the root window and given the game's window back), then at once the X server, by SIGTERM or by
# SIGKILL. The places of the game:
#   startup   its start-up screen, before the main menu
#   menu      its main menu
#   options   the options form, "Shadows" just switched off
#   question  the quit question over the main menu
#   hidden    taken off the screen by F11 (iconified where the window manager can, else unmapped) after "Shadows" was
#             switched off in the options form
#   minimised iconified by the window manager, asked by another program (`xdotool windowminimize`): only where the
#             window manager can iconify
#   arcade    the arcade's front page
#   list      the arcade's list of games
#   play      the first mission in play (the mouse held)
#   paused    the same, paused by the Pause key
#   dialog    the hall of fame's account dialog (GTK, on a connection of its own)
#   message   the message box that "Register Now!" with the account dialog's fields empty brings
#   showing   the game showing its window again after the account dialog while a window manager that never grants a
#             map holds the screen (withholding_window_manager.py), so that it waits for the map when the X server ends
# Each run has an X server of its own (Xvfb) of the size given, on the
# first display number from the one given that is free, and the window manager named ("none": only the X server ends);
# every place is run with each of the X server's ends given ("SIGTERM", "SIGKILL" or both, joined by a comma), the
# number of times given.
# Every run must end the game within the limit (seconds) after the X server's end, as a close ends it: exit status 0,
# no fault in the session log but one line there that names the display's end, the players file written again whole and
# the settings stored ("Shadows" off where it was switched off).
#   python3 game_logout_check.py <dist> <work> <manager> <size> <runs> <limit> <first display number> <ends> [<places>]
# (places: some of those above, joined by a comma; all of them when not given)
import contextlib
import os
import re
import signal
import subprocess
import sys
import time

import game_campaign_check as campaign
from game_arcade_screen_check import (ALL_GAMES, ARCADE_BUTTON, OPTIONS_BACK, OPTIONS_BUTTON, QUIT_BUTTON,
                                      ArcadeGame)
from game_desktop_check import ACCOUNT_BUTTON, on_screen, shown_named, wait_for, windows_named
from screen_game import Screen, fail, fresh_folder, key
from window_manager import start_window_manager

PLACES = ("startup", "menu", "options", "question", "hidden", "minimised", "arcade", "list", "play", "paused", "dialog",
          "message", "showing")
# The places reached through the options form, where "Shadows" is switched off, and those reached through the account
# dialog.
SHADOWS_OFF = ("options", "hidden")
THROUGH_DIALOG = ("dialog", "message", "showing")
ENDS = {"SIGTERM": signal.SIGTERM, "SIGKILL": signal.SIGKILL}
# The main menu's play button, the player form's play button and the first mission's button, in game pixels.
PLAY_BUTTON = (320, 147)
PLAYERS_PLAY = (520, 435)
FIRST_MISSION = (320, 177)
SHADOWS = (72, 108)
ACCOUNT_TITLE = "Account Creation"
PLAYERS = {"Ada": [("Demo campaign", 1200, 1, 3)]}
DISPLAY_ENDED = "The connection to the display ended"
A_DAY_AGO = time.time() - 86400


class XServer:
    """An Xvfb of its own, on the first display number from the one given that no other server holds; its clients are
    told it through DISPLAY. A subclass names another server by its command line and what it is called."""

    KIND = "X server"

    def command(self, number, size, ready_fd):
        return ["Xvfb", ":%d" % number, "-displayfd", str(ready_fd), "-screen", "0", size + "x24", "-nolisten", "tcp",
                "-noreset"]

    def __init__(self, size, first):
        for number in range(first, first + 100):
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            read, write = os.pipe()
            self.process = subprocess.Popen(self.command(number, size, write), pass_fds=(write,),
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write)
            ready = b""  # the number and a line's end, written once the server takes connections; nothing if it ended
            while not ready.endswith(b"\n"):
                piece = os.read(read, 16)
                if not piece:
                    break
                ready += piece
            os.close(read)
            if ready.endswith(b"\n"):
                os.environ["DISPLAY"] = ":%d" % number
                return
            self.process.wait()
        fail("no %s could be started on a display from :%d" % (self.KIND, first))


def game_window():
    return wait_for("the game's window on the screen",
                    lambda: [w for w in windows_named("Velmorine") if on_screen(w)])[0]


def given_keyboard(window):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


def in_play(game):
    game.click(PLAY_BUTTON, "the player form", game.on_player_form)
    game.click(PLAYERS_PLAY, "the mission form", game.on_mission_form)
    game.click(FIRST_MISSION, "play", game.in_play)


def account_dialog(game):
    game.point_at(ACCOUNT_BUTTON, "the pointer on the account button")
    game.press()
    return game.until("the account dialog on the screen", lambda: shown_named(ACCOUNT_TITLE))[0]


def shadows_off(game):
    game.click(OPTIONS_BUTTON, "the options form", game.on_options)
    game.click(SHADOWS, "\"Shadows\" switched off", game.shadows_off)


def go_to(game, place):
    """From the main menu to the place."""
    game.go = game.screen.warp_to
    if place in SHADOWS_OFF:
        shadows_off(game)
    if place == "hidden":
        game.click(OPTIONS_BACK, "the main menu after the options form", game.on_main_menu)
        window = game_window()
        given_keyboard(window)
        key("F11")
        wait_for("the game's window off the screen", lambda: not on_screen(window))
    elif place == "minimised":
        window = game_window()
        subprocess.run(["xdotool", "windowminimize", window], check=True)
        wait_for("the game's window iconified", lambda: not on_screen(window))
    elif place == "question":
        menu = game.screen.grab()
        game.click(QUIT_BUTTON, "the quit question", game.asks_whether_to_quit(menu))
    elif place in ("arcade", "list"):
        game.click(ARCADE_BUTTON, "the arcade's front page", game.on_front_page)
        if place == "list":
            game.click(ALL_GAMES, "the arcade's list", game.on_list)
    elif place in ("play", "paused"):
        in_play(game)
        if place == "paused":
            given_keyboard(game_window())
            key("Pause")
            game.until_shown("the pause", game.paused)
    elif place in THROUGH_DIALOG:
        dialog = account_dialog(game)
        if place == "message":
            given_keyboard(dialog)
            key("Return")  # "Register Now!" with every field empty
            wait_for("the message box on the screen", lambda: [w for w in shown_named(ACCOUNT_TITLE) if w != dialog])


def withhold_the_map(window_manager, game):
    """From the account dialog: the window manager ended and one that never grants a map put in its place, the dialog
    declined by Escape; once the game has asked to show its window again, the withholding manager (now the one to end
    first)."""
    if window_manager:
        window_manager.send_signal(signal.SIGTERM)
        window_manager.wait(10)
    folder = os.path.dirname(os.path.abspath(__file__))
    withholding = subprocess.Popen([sys.executable, os.path.join(folder, "withholding_window_manager.py")],
                                   stdout=subprocess.PIPE, text=True)
    if withholding.stdout.readline().strip() != "ready":
        fail("the withholding window manager could not hold the screen")
    dialog = windows_named("Account Creation")[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=True)
    key("Escape")
    if not withholding.stdout.readline().startswith("map request"):
        fail("the game did not ask to show its window again after the account dialog")
    game.until("the game waiting for its window's map", game.resting)
    return withholding


def prepared(work):
    """A player with progress, written a day ago, so that a save shows in its time."""
    fresh_folder(work)
    players = os.path.join(work, "Players.cdf")
    with open(players, "wb") as file:
        file.write(campaign.players_file({0: ("Ada", PLAYERS["Ada"])}))
    os.utime(players, (A_DAY_AGO, A_DAY_AGO))


def closed_at_the_displays_end(game, status, how):
    """The game ended with 0, its session log showing a close at the display's end and no fault."""
    if status != 0:
        fail("%s: the game ended with %s" % (how, status))
    with open(os.path.join(game.work, "Exception.log"), errors="replace") as file:
        log = file.read()
    if "END SESSION" not in log or "Exception:" in log or DISPLAY_ENDED not in log:
        fail("%s: the session log does not show a close at the display's end:\n%s" % (how, log))


def saved_as_at_a_close(game, place, status, how):
    closed_at_the_displays_end(game, status, how)
    players = os.path.join(game.work, "Players.cdf")
    if os.path.getmtime(players) <= A_DAY_AGO + 1 or campaign.players(game.work) != PLAYERS:
        fail("%s: the players file was not saved whole: %s" % (how, campaign.players(game.work)))
    with open(game.registry) as file:
        registry = file.read()
    if not re.search(r'^"Language"=', registry, re.MULTILINE):
        fail("%s: the settings were not stored" % how)
    if place in SHADOWS_OFF and '"Shadows Enable"=hex:00' not in registry:
        fail("%s: \"Shadows\" switched off was not stored:\n%s" % (how, registry))


@contextlib.contextmanager
def game_on_own_server(dist, work, manager, size, first):
    """The game of a player with progress on an X server of its own, of the size given, under the window manager named;
    at the end the game is killed if it still runs, and then the X server and the window manager, whatever
    happened."""
    server = XServer(size, first)
    window_manager = None
    try:
        screen = Screen()
        prepared(work)
        window_manager = start_window_manager(manager, work)
        game = ArcadeGame(dist, work, screen)
        try:
            yield server, window_manager, game
        finally:
            if game.running():
                game.process.kill()
    finally:
        server.process.kill()
        server.process.wait()
        if window_manager:
            window_manager.close()


def logout(dist, work, manager, size, first, place, end, limit):
    how = "%s, then the X server by %s, with the game %s" % (
        "the window manager's end" if manager != "none" else "no window manager", end,
        {"startup": "showing its start-up screen", "menu": "in its main menu", "options": "in its options form",
         "question": "asking whether to quit", "hidden": "hidden by F11", "minimised": "minimised",
         "arcade": "in the arcade", "list": "in the arcade's list", "play": "in play", "paused": "paused in play",
         "dialog": "showing the account dialog", "message": "showing a message box",
         "showing": "waiting for its window's map after the account dialog"}[place])
    with game_on_own_server(dist, work, manager, size, first) as (server, window_manager, game):
        if place == "startup":
            game.until("the start-up screen", lambda: any(any(row) for row in game.screen.grab()[::20]))
        else:
            game.wait_for_main_menu()
            go_to(game, place)
        if place == "showing":
            window_manager = withhold_the_map(window_manager, game)
        if window_manager:
            window_manager.send_signal(signal.SIGTERM)
            window_manager.wait(10)
        server.process.send_signal(ENDS[end])
        status, took = game.ending(how)
    saved_as_at_a_close(game, place, status, how)
    if took > limit:
        fail("%s: the game took %.2f s to end, more than %s" % (how, took, limit))
    return took


def main():
    dist, work, manager, size, runs, limit, first, ends = sys.argv[1:9]
    places = sys.argv[9].split(",") if len(sys.argv) > 9 else PLACES
    slowest = 0.0
    held = {(place, end): 0 for place in places for end in ends.split(",")}
    for run in range(int(runs)):
        for place, end in held:
            folder = os.path.join(work, "%s-%s-%d" % (place, end, run))
            try:
                slowest = max(slowest, logout(dist, folder, manager, size, int(first), place, end, float(limit)))
                held[place, end] += 1
            except SystemExit as ended:  # the other places are still tried
                if isinstance(ended.code, str):  # a failure that fail() has not already said
                    print(ended.code, file=sys.stderr, flush=True)
    # Every place and end, held in how many of the runs tried.
    for (place, end), count in held.items():
        print("%s %s %s: %d/%s" % (manager.split()[0], place, end, count, runs))
    if any(count < int(runs) for count in held.values()):
        fail("a logout under %s was not a close in every place" % manager)
    print("%s runs of a logout under %s on a %s screen (%s), the X server ended by %s: each a close, the slowest in "
          "%.2f s" % (runs, manager, size, ", ".join(places), ends, slowest))


if __name__ == "__main__":
    main()
