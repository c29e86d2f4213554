#!/usr/bin/env python3
# The game under SDL's own Wayland driver (SDL_VIDEODRIVER=wayland), as players are often told to start it, on a
# Wayland desktop of the check's own (wayland_desktop.py: sway headless, keys and the mouse through the compositor),
# for a player with progress in the players file. The game shows full screen on the output the desktop has in front
# (the last of the outputs given), and goes through the steps given, in order:
#   question the first start's account question (a GTK dialog, on the compositor) on the screen with the keyboard,
#           left open
#   first   the first start's account question (a GTK dialog, on the compositor) answered by the keyboard (Escape:
#           "Don't register now."); then the main menu answers the mouse
#   menus   the game's cursor where the pointer is, and clicks landing: Options opens the options form and its Back
#           the main menu; Arcade the arcade's front page and its Return the main menu
#   hidden  F11 takes the game off the screen (sway cannot minimise: hidden), where it stays until a second start
#           brings it back with the keyboard, its cursor where the pointer went meanwhile, with no move after
#   away    F11 takes the game off the screen, where it is left
#   play    the first mission in play, reached by clicks
#   dialog  the main menu's account dialog open (GTK, on the compositor)
#   message the message box that "Register Now!" with the dialog's fields empty brings, over the dialog
# and is then ended: by F12, or by the compositor's end (SIGTERM as at a logout, SIGKILL as at a crash), which must be
# a close that saves what a close saves.
#   python3 game_wayland_sdl_check.py <dist> <work> <size> <outputs> <steps joined by commas> F12|SIGTERM|SIGKILL
import os
import signal
import sys

import game_campaign_check as campaign
from game_arcade_screen_check import ARCADE_BUTTON, RETURN, ArcadeGame, options_and_back
from game_desktop_check import ACCOUNT_BUTTON
from game_logout_check import DISPLAY_ENDED, PLAYERS, in_play, prepared, saved_as_at_a_close
from screen_game import SETTLE_TIMEOUT, fail
from wayland_desktop import WaylandDesktop, WaylandScreen, wait_for

ACCOUNT_TITLE = "Account Creation"
NEVER_ASKED = "Windows Registry Editor Version 5.00\n\n"
ENDS = {"SIGTERM": signal.SIGTERM, "SIGKILL": signal.SIGKILL}
# Where the pointer goes while the game is hidden, in game pixels: a place of the main menu's stars.
WHILE_HIDDEN = (560, 330)


def closed_at_the_question(game, status, how):
    """A close under the first start's question: exit status 0, a clean end that names the display's end, the settings
    stored, the question left open for the next start, the players file whole (it is read after the question)."""
    game.ended_cleanly(status)
    with open(os.path.join(game.work, "Exception.log"), errors="replace") as file:
        if DISPLAY_ENDED not in file.read():
            fail("%s: the session log does not name the display's end" % how)
    with open(game.registry) as file:
        registry = file.read()
    if '"KeyLeft"' not in registry or "VelmorineEMail" in registry:
        fail("%s: the settings were not stored, or the question was answered:\n%s" % (how, registry))
    if campaign.players(game.work) != PLAYERS:
        fail("%s: the players file is not whole: %s" % (how, campaign.players(game.work)))


def shown(desktop, title):
    return [node for node in desktop.windows_named(title) if node.get("visible")]


def with_keyboard(desktop, title):
    return [node for node in desktop.focused() if node.get("name") == title]


def full_screen_on_its_output(desktop):
    """The game's window full screen, and on the output in front, not the first one SDL knows."""
    output = [found for found in desktop.outputs() if found["name"] == desktop.output][0]
    window = desktop.window_named("Velmorine")
    return window.get("fullscreen_mode") == 1 and all(window["rect"][k] == output["rect"][k] for k in "xy") and \
        window["rect"]["width"] == output["rect"]["width"]


def first_question(desktop):
    wait_for("the account question on the screen", lambda: shown(desktop, ACCOUNT_TITLE))
    wait_for("the account question with the keyboard", lambda: with_keyboard(desktop, ACCOUNT_TITLE))


def menus(game):
    options_and_back(game)
    game.click(ARCADE_BUTTON, "the arcade's front page", game.on_front_page)
    game.click(RETURN, "the main menu after the arcade", game.on_main_menu)


def taken_away(desktop):
    wait_for("the game's window with the keyboard", lambda: with_keyboard(desktop, "Velmorine"))
    desktop.key("F11")
    wait_for("the game's window off the screen", lambda: not shown(desktop, "Velmorine"))


def hidden_and_back(game, desktop):
    """Brought back, the game draws its cursor where the pointer went while it was hidden, with no move after."""
    taken_away(desktop)
    desktop.put_pointer(*game.screen.to_screen(WHILE_HIDDEN))
    second = game.start()
    if second.wait(SETTLE_TIMEOUT) != 0:
        fail("the second start ended with %d" % second.returncode)
    wait_for("the game's window back with the keyboard after a second start",
             lambda: shown(desktop, "Velmorine") and with_keyboard(desktop, "Velmorine"))
    game.until_shown("the main menu's cursor where the pointer went while the game was hidden",
                     game.cursor_at(WHILE_HIDDEN))
    game.at = WHILE_HIDDEN


def account_dialog(game, desktop):
    game.point_at(ACCOUNT_BUTTON, "the pointer on the account button")
    game.press()
    game.until("the account dialog on the screen", lambda: shown(desktop, ACCOUNT_TITLE))


def run(game, desktop, steps):
    if "question" in steps:
        first_question(desktop)
        return
    if "first" in steps:
        first_question(desktop)
        desktop.key("Escape")
    game.wait_for_main_menu()
    wait_for("the game full screen on the output in front", lambda: full_screen_on_its_output(desktop))
    if "menus" in steps:
        menus(game)
    if "hidden" in steps:
        hidden_and_back(game, desktop)
    if "play" in steps:
        in_play(game)
    if "dialog" in steps or "message" in steps:
        account_dialog(game, desktop)
    if "message" in steps:
        wait_for("the account dialog with the keyboard", lambda: with_keyboard(desktop, ACCOUNT_TITLE))
        desktop.key("Return")  # "Register Now!" with every field empty
        wait_for("the message box over the dialog", lambda: len(shown(desktop, ACCOUNT_TITLE)) == 2)
    if "away" in steps:
        taken_away(desktop)


def main():
    dist, work, size, outputs, steps, end = sys.argv[1:7]
    steps = steps.split(",")
    prepared(work)
    desktop = WaylandDesktop(work, size, outputs=int(outputs), socket_name="wayland-sdl-1")
    screen = WaylandScreen(desktop)
    environment = desktop.game_environment(SDL_VIDEODRIVER="wayland")
    game = ArcadeGame(dist, work, screen, environment=environment,
                      **({"registry": NEVER_ASKED} if {"first", "question"} & set(steps) else {}))
    game.go = screen.warp_to
    how = "the game under SDL's Wayland driver after %s, ended by %s" % (", ".join(steps), end)
    try:
        run(game, desktop, steps)
        if end == "F12":
            desktop.key("F12")
        else:
            desktop.end(ENDS[end])
        status = game.ending(how, SETTLE_TIMEOUT)[0]
    finally:
        if game.running():
            game.process.kill()
        desktop.close()
    if "question" in steps:
        closed_at_the_question(game, status, how)
    elif end == "F12":
        game.ended_cleanly(status)
        if campaign.players(work) != PLAYERS:
            fail("%s: the players file does not hold the player's progress whole" % how)
    else:
        saved_as_at_a_close(game, steps[-1], status, how)
    print(how + ": held")


if __name__ == "__main__":
    main()
