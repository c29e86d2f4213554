#!/usr/bin/env python3
# The game's dialogs taken from under it by other programs, on a real screen under Xvfb (screen_game.py) with the
# window manager given or none, for a player with progress in the players file who has not yet been asked for an
# account. Each way ends with the players file whole:
#   closed        the first start's account dialog destroyed by another program (`xdotool windowclose`) is "Don't
#                 register now.": the game goes on to its main menu, its window on the screen. There the main menu's
#                 account button opens the dialog again; "Register Now!" with its fields empty brings a message box,
#                 which, destroyed, is its OK: once the game has said so and is at rest again, the dialog stays; the
#                 dialog destroyed again, the game is back in its main menu, the account button still offered. F12
#                 then ends the game, the empty address stored.
#   killed        the X server breaks off the connection of the first start's account dialog (`xdotool windowkill`,
#                 as `xkill` does): the game ends as after a close, exit status 0, its settings stored, the question
#                 left open for the next start.
#   killed-later  the same for the dialog opened by the main menu's account button.
#   second-start  another program's window covers the first start's account dialog and takes the keyboard (matchbox
#                 keeps the dialog above it: there it takes only the keyboard); a second start of the game brings the
#                 dialog in front of it with the keyboard, so that Escape reaches it: "Don't register now.", and the
#                 game goes on to its main menu; F12 ends it.
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_dialog_away_check.py <dist> <work> <manager> <way>
import os
import shutil
import subprocess
import sys
import tempfile
import time

import game_campaign_check as campaign
from game_desktop_check import (ACCOUNT_BUTTON, COVERED_HOLD, PLAYERS, Cover, account_button, focused, in_front,
                                on_screen, press_where, second_start, shown_named, wait_for, windows_named)
from screen_game import SETTLE_TIMEOUT, Game, Screen, fail, fresh_folder, key, start_window_manager

TITLE = "Account Creation"
BOX_TAKEN = "MessageBox: its window was taken away; taken as its close"
NEVER_ASKED = "Windows Registry Editor Version 5.00\n\n"


def the_dialog():
    return wait_for("the account dialog on the screen", lambda: shown_named(TITLE))[0]


def message_box(dialog):
    return wait_for("the message box asking for the first name",
                    lambda: [w for w in shown_named(TITLE) if w != dialog])[0]


def gone(window):
    return lambda: window not in windows_named(TITLE)


def main_menu_shown(game):
    """The game's window on the screen, and its main menu answering the mouse; the window."""
    window = wait_for("the game's window on the screen", lambda: [w for w in windows_named("Velmorine") if on_screen(w)])
    game.wait_for_main_menu()
    return window[0]


def take_keyboard(window):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)


def quit_by_f12(game, window):
    take_keyboard(window)
    key("F12")
    try:
        return game.process.wait(SETTLE_TIMEOUT)
    except subprocess.TimeoutExpired:
        fail("the game was still running %g s after F12" % SETTLE_TIMEOUT)


def printed(game):
    """What the game has printed so far."""
    with open(os.path.join(game.work, "game.log"), errors="replace") as file:
        return file.read()


def declined(game):
    with open(game.registry) as file:
        return '"VelmorineEMail"=""' in file.read()


def closed(game):
    subprocess.run(["xdotool", "windowclose", the_dialog()], check=True)
    window = main_menu_shown(game)
    if not declined(game):
        fail("the dialog taken away at the first start was not \"Don't register now.\"")
    if account_button(game) != "enabled":
        fail("the account button is not offered after the dialog was declined")
    press_where(game, ACCOUNT_BUTTON, "the account button")
    dialog = the_dialog()
    take_keyboard(dialog)
    key("Return")  # "Register Now!" with every field empty
    box = message_box(dialog)
    subprocess.run(["xdotool", "windowclose", box], check=True)
    wait_for("the message box gone", gone(box))
    # The game's word that it took the box's loss as its close, then the game at rest in the dialog's loop again.
    game.until("the game's word that the message box was taken away", lambda: BOX_TAKEN in printed(game))
    game.until("the game at rest in the dialog again", game.resting)
    if dialog not in windows_named(TITLE) or not on_screen(dialog):
        fail("the dialog did not stay once its message box was taken away")
    subprocess.run(["xdotool", "windowclose", dialog], check=True)
    wait_for("the dialog gone", gone(dialog))
    window = main_menu_shown(game)
    if account_button(game) != "enabled":
        fail("the account button is not offered after the dialog was taken away")
    return quit_by_f12(game, window)


def killed(game, later):
    if later:
        subprocess.run(["xdotool", "windowclose", the_dialog()], check=True)
        main_menu_shown(game)
        press_where(game, ACCOUNT_BUTTON, "the account button")
    subprocess.run(["xdotool", "windowkill", the_dialog()], check=True)
    try:
        return game.process.wait(SETTLE_TIMEOUT)
    except subprocess.TimeoutExpired:
        fail("the game was still running %g s after its dialog's connection was broken off" % SETTLE_TIMEOUT)


def covered_then_second_start(game, manager):
    dialog = the_dialog()
    cover = Cover(game.screen)
    # matchbox keeps a dialog above every other window: there the other window takes only the keyboard.
    covers = os.path.basename(manager) != "matchbox-window-manager"
    try:
        wait_for("the other window on the screen", lambda: on_screen(hex(cover.window)) and
                 (not covers or in_front(game.screen, cover.window, int(dialog, 16))))
        cover.take_keyboard()
        wait_for("the other window taking the keyboard", lambda: focused(hex(cover.window)))
        time.sleep(COVERED_HOLD)
        if (covers and in_front(game.screen, int(dialog, 16), cover.window)) or focused(dialog):
            fail("the dialog came in front of the other window, or took the keyboard, by itself")
        second_start(game)
        wait_for("the dialog in front of the other window after a second start",
                 lambda: in_front(game.screen, int(dialog, 16), cover.window))
        wait_for("the dialog taking the keyboard after a second start", lambda: focused(dialog))
        key("Escape")
        wait_for("the dialog gone after Escape", gone(dialog))
    finally:
        cover.close()
    window = main_menu_shown(game)
    if not declined(game):
        fail("Escape in the dialog was not \"Don't register now.\"")
    return quit_by_f12(game, window)


def main():
    dist, work, manager, way = sys.argv[1:5]
    screen = Screen()
    fresh_folder(work)
    start_window_manager(manager, work)
    with open(os.path.join(work, "Players.cdf"), "wb") as file:
        file.write(campaign.players_file({3: ("Ada", PLAYERS["Ada"])}))
    # The one-copy lock and socket in a short folder: a socket's path is limited to 107 bytes.
    instance = tempfile.mkdtemp(prefix="vel-dialogs-")
    game = Game(dist, work, screen, registry=NEVER_ASKED, environment={"VEL_INSTANCE_DIR": instance})
    try:
        if way == "closed":
            status = closed(game)
        elif way in ("killed", "killed-later"):
            status = killed(game, way == "killed-later")
        else:
            status = covered_then_second_start(game, manager)
    finally:
        if game.running():
            game.process.kill()
        shutil.rmtree(instance, ignore_errors=True)
    game.ended_cleanly(status)
    with open(os.path.join(work, "game.log"), errors="replace") as file:
        said = file.read()
    if "CRITICAL" in said:
        fail("GTK found its own state broken:\n" + said)
    if campaign.players(work) != PLAYERS:
        fail("the players file does not hold the player's progress whole: %s" % campaign.players(work))
    with open(game.registry) as file:
        registry = file.read()
    if '"KeyLeft"' not in registry:
        fail("the settings were not stored:\n" + registry)
    if way == "killed" and "VelmorineEMail" in registry:
        fail("the question was answered for the player:\n" + registry)
    print("%s under %s: the game went on or ended as after a close, exit status 0, its files whole" % (way, manager))


if __name__ == "__main__":
    main()
