#!/usr/bin/env python3
# The game on a Wayland desktop (sway headless with XWayland, tests/wayland_desktop.py), started as a player starts it
# there: SDL's windows on XWayland and GTK's dialogs where the program puts them, with GDK_BACKEND as the way has it:
#   default   not set (WAYLAND_DISPLAY and DISPLAY both are, as on every Wayland desktop)
#   gdk-x11   GDK_BACKEND=x11
#   sdl-wayland  SDL_VIDEODRIVER=wayland (SDL and GTK on the compositor; the menus' mouse is game_wayland_sdl_check.py's)
# Every key and click goes through the compositor, as a player's do. The cases:
#   first-start   the first start's account question answered by Escape; then the main menu answers the mouse (its
#                 cursor drawn where the pointer is), a click opens the options form and Back leaves it, a click
#                 enters the arcade and Return leaves it, F11 hides the game and a second start brings it back with
#                 the mouse; F12 ends it as a close.
#   play          a player who has answered the question: play reached by clicks, paused by the Pause key, left by
#                 Escape and the in-game menu's Yes, then F11, a second start, and F12.
#   start-resting  the game started under a pointer resting in the middle of the screen, where its window comes, on a
#                 desktop whose compositor waits for no window's new picture before it shows a change (as it shows the
#                 window of a game too busy to draw in time: at its first size, the pointer's place in it told as in
#                 that); then the main menu's cursor follows the pointer from its first move. F12 ends it as a close.
#   end-<how>-<place>  the session's end with the game at the place: how is sway's end by SIGTERM (a logout) or SIGKILL
#                 (a crash), or XWayland killed ("xwayland"); the places are those of game_logout_check.py that
#                 follow (menu, play, paused, hidden after "Shadows" switched off, question, dialog, message),
#                 "first", the first start's question, "crash", the crash question after a fault (SIGSEGV) in the
#                 main menu, and "chooser", the language chooser (Dobranth) on its own. Each is a close that saves:
#                 exit status 0, the session log naming the display's end, the players file written again whole and
#                 the settings stored; at the first start's question, where nothing is loaded yet, the players file as
#                 it was and the question left for the next start; at the crash question the end of a failed run, the
#                 fault on record; the chooser ends as when cancelled, no language stored.
# The pointer stands away from the middle of the screen as the game starts in the first two cases, in the middle (where
# the game puts its cursor) in the others. Every way is run with every case, the number of times given; a table of how
# many runs held is printed.
#   python3 game_wayland_check.py <dist> <work> <ways> <cases> [<runs> [<size>]]   (ways and cases joined by commas)
import os
import shutil
import signal
import subprocess
import sys

import game_campaign_check as campaign
from game_arcade_screen_check import ARCADE_BUTTON, OPTIONS_BACK, OPTIONS_BUTTON, QUIT_BUTTON, ArcadeGame
from game_desktop_check import ACCOUNT_BUTTON
from game_logout_check import PLAYERS, closed_at_the_displays_end, in_play, prepared, saved_as_at_a_close, shadows_off
from screen_game import DECLINED_ACCOUNT, SETTLE_TIMEOUT, all_of, fail, looked_for
from wayland_desktop import WaylandDesktop, WaylandScreen

WAYS = {"default": {}, "gdk-x11": {"GDK_BACKEND": "x11"}, "sdl-wayland": {"SDL_VIDEODRIVER": "wayland"}}
NEVER_ASKED = "Windows Registry Editor Version 5.00\n\n"
ACCOUNT_TITLE = "Account Creation"
CRASH_TITLE = "Application error"
CHOOSER_TITLE = "Language selection for Velmorine"
FAILED_RUN = 255  # WinMain's -1
ARCADE_RETURN = (560, 462)
IN_GAME_YES = (220, 262)
# Where the pointer stands as the game starts, and where it is taken while the game is hidden: places of the main
# menu's stars, away from the middle where the game puts its cursor.
START_POINTER = (100, 300)
HIDDEN_MOVE = (560, 120)
MENU_MOVE = (460, 300)  # a place of the stars the pointer is taken to in the main menu
ENDS = {"SIGTERM": lambda desktop: desktop.end(signal.SIGTERM), "SIGKILL": lambda desktop: desktop.end(signal.SIGKILL),
        "xwayland": lambda desktop: desktop.kill_xwayland()}


class WaylandGame(ArcadeGame):
    """The game on the Wayland desktop: its windows found in sway's tree, its keys given through the compositor."""

    def __init__(self, dist, work, desktop, registry, way):
        self.desktop = desktop
        super().__init__(dist, work, WaylandScreen(desktop), registry=registry,
                         environment=desktop.game_environment(**WAYS[way]))

    def shown(self, title):
        return [node for node in self.desktop.windows_named(title) if node.get("visible")]

    def key(self, name):
        self.desktop.key(name)

    def dialog(self, count=1):
        """The account dialog (and its message box over it, count 2) on the screen, the last one with the keyboard."""
        return self.until("%d window(s) named %r on the screen, the last with the keyboard" % (count, ACCOUNT_TITLE),
                          lambda: len(self.shown(ACCOUNT_TITLE)) == count and
                          any(node.get("focused") for node in self.shown(ACCOUNT_TITLE)))

    def no_dialog(self):
        self.until("the account dialog gone", lambda: not self.desktop.windows_named(ACCOUNT_TITLE))

    def hidden(self):
        self.until("the game's window off the screen", lambda: not self.shown("Velmorine"))

    def second_start(self):
        second = self.start()
        if second.wait(SETTLE_TIMEOUT) != 0:
            fail("the second start ended with %d" % second.returncode)

    def at_pointer(self, after, shows):
        """The picture once it shows what the predicate accepts with the game's cursor drawn where the pointer stands,
        the pointer not moved since before the change of who holds the mouse."""
        self.until_shown("%s" % looked_for(shows), shows, fitting=True)
        x, y = self.desktop.pointer
        place = (int((x - self.screen.origin[0]) / self.screen.scale), int((y - self.screen.origin[1]) / self.screen.scale))
        self.at = place
        return self.until_shown("the game's cursor at the pointer %s after %s" % (place, after),
                                all_of(shows, self.cursor_at(place)), fitting=True)

    def back_with_the_mouse(self, after, at_once=True, form=None):
        """The main menu (or the form) answering the mouse after a change of who holds it: its cursor at the pointer at
        once where the game's window stayed on the screen, and following the pointer as it moves. A window that comes
        on the screen under a pointer that stands still may learn where it is only when it moves: sway tells a window
        that appeared under it only at times (docs/decisions.md)."""
        form = form or self.on_main_menu
        if at_once:
            self.at_pointer(after, form)
        else:
            self.until_shown("the form after %s" % after, form, fitting=True)
        self.point_at(MENU_MOVE, "the cursor following the pointer after %s" % after, form)

    def f12(self):
        self.key("F12")
        return self.ending("F12", SETTLE_TIMEOUT)[0]


class WaylandChooser(WaylandGame):
    """The language chooser, started on its own from the game's folder as the game's is."""

    def __init__(self, dist, *rest):
        self.dist = dist
        super().__init__(dist, *rest)

    def start(self):
        shutil.copy2(os.path.join(self.dist, "Dobranth"), os.path.join(self.work, "program"))
        return subprocess.Popen([os.path.join(self.work, "program", "Dobranth")], cwd=self.work, env=self.env,
                                stdout=self.log, stderr=subprocess.STDOUT)


def first_start(game):
    game.dialog()
    game.key("Escape")  # "Don't register now."
    game.no_dialog()
    game.back_with_the_mouse("the first start's question", at_once=False)
    game.click(OPTIONS_BUTTON, "the options form", game.on_options)
    game.click(OPTIONS_BACK, "the main menu after the options form", game.on_main_menu)
    game.click(ARCADE_BUTTON, "the arcade's front page", game.on_front_page)
    game.point_at(ARCADE_RETURN, "the arcade's cursor at its Return button")
    game.press()
    game.back_with_the_mouse("leaving the arcade")
    hidden_and_back(game)
    return game.f12()


def hidden_and_back(game, form=None):
    game.key("F11")
    game.hidden()
    game.screen.warp_to(*game.screen.to_screen(HIDDEN_MOVE))  # the pointer moved while the game is away
    game.second_start()
    game.back_with_the_mouse("F11 and a second start", at_once=False, form=form)


def play(game):
    game.back_with_the_mouse("the start", at_once=False)
    in_play(game)
    game.key("Pause")
    game.until_shown("the pause", game.paused)
    game.key("Pause")
    game.until_shown("play again after the pause", game.in_play)
    game.key("Escape")
    game.point_at(IN_GAME_YES, "the in-game menu's cursor at its Yes button")  # back to the mission form
    game.press()
    game.back_with_the_mouse("leaving play", form=game.on_mission_form)
    hidden_and_back(game, game.on_mission_form)
    return game.f12()


def start_resting(game):
    """The game started under a pointer that rests in the middle of the screen, on a desktop that shows its window at
    its first size (the compositor waits for no new picture): the main menu's cursor follows the pointer from its first
    move."""
    game.until_shown("the main menu", game.on_main_menu, fitting=True)
    game.point_at(MENU_MOVE, "the main menu's cursor following the pointer that rested as the game started",
                  game.on_main_menu)
    return game.f12()


def go_to(game, place):
    """From the start to the place of the session's end."""
    if place == "first":
        game.dialog()
        return
    if place == "chooser":
        game.until("the language chooser on the screen with the keyboard",
                   lambda: any(node.get("focused") for node in game.shown(CHOOSER_TITLE)))
        return
    game.until_shown("the main menu", game.on_main_menu, fitting=True)
    game.point_at(MENU_MOVE, "the main menu's cursor following the pointer", game.on_main_menu)
    if place in ("play", "paused"):
        in_play(game)
        if place == "paused":
            game.key("Pause")
            game.until_shown("the pause", game.paused)
    elif place == "hidden":  # after "Shadows" was switched off, which the close stores
        shadows_off(game)
        game.click(OPTIONS_BACK, "the main menu after the options form", game.on_main_menu)
        game.key("F11")
        game.hidden()
    elif place == "question":
        menu = game.screen.grab()
        game.click(QUIT_BUTTON, "the quit question", game.asks_whether_to_quit(menu))
    elif place in ("dialog", "message"):
        game.point_at(ACCOUNT_BUTTON, "the pointer on the account button")
        game.press()
        game.dialog()
        if place == "message":
            game.key("Return")  # "Register Now!" with every field empty
            game.dialog(2)
    elif place == "crash":
        game.process.send_signal(signal.SIGSEGV)
        game.until("the crash question on the screen", lambda: game.shown(CRASH_TITLE))
    elif place != "menu":
        fail("no place %r" % place)


def question_left_open(game, place, status, how):
    """The end of a first start at its question, as a close there: nothing loaded yet, so nothing to save but the
    settings; the players file as it was, the question left for the next start."""
    closed_at_the_displays_end(game, status, how)
    if campaign.players(game.work) != PLAYERS:
        fail("%s: the players file is not as it was: %s" % (how, campaign.players(game.work)))
    with open(game.registry) as file:
        if "VelmorineEMail" in file.read():
            fail("%s: the question was answered for the player" % how)


def crashed_as_a_failed_run(game, place, status, how):
    """The end at the crash question: a failed run's, the fault on record (nothing was left to save)."""
    if status != FAILED_RUN:
        fail("%s: the game ended with %s, not as a failed run" % (how, status))
    with open(os.path.join(game.work, "Exception.log"), errors="replace") as file:
        if "Exception: Access violation" not in file.read():
            fail("%s: the session log has no record of the fault" % how)


def chooser_cancelled(game, place, status, how):
    """The chooser's end as when cancelled: exit status 0, no language stored."""
    if status != 0:
        fail("%s: the chooser ended with %s" % (how, status))
    with open(game.registry) as file:
        if '"Language"' in file.read():
            fail("%s: a language was stored" % how)


ENDINGS = {"first": question_left_open, "crash": crashed_as_a_failed_run, "chooser": chooser_cancelled}


def run_case(dist, work, way, case, size):
    prepared(work)  # a player with progress, written a day ago
    first = case == "first-start" or case.endswith("-first")
    desktop = WaylandDesktop(work, size, waits_for_pictures=case != "start-resting")
    if case in ("first-start", "play"):  # the pointer away from where the game puts its cursor
        desktop.put_pointer(*WaylandScreen(desktop).to_screen(START_POINTER))
    game = None
    try:
        kind = WaylandChooser if case.endswith("-chooser") else WaylandGame
        game = kind(dist, work, desktop, NEVER_ASKED if first else DECLINED_ACCOUNT, way)
        if case == "first-start":
            status = first_start(game)
        elif case == "play":
            status = play(game)
        elif case == "start-resting":
            status = start_resting(game)
        else:
            how, place = case.split("-")[1:3]
            go_to(game, place)
            ENDS[how](desktop)
            status = game.ending("the session's end (%s) with the game at %s" % (how, place))[0]
            said = "%s, %s: the session's end by %s at %s" % (way, case, how, place)
            ENDINGS.get(place, saved_as_at_a_close)(game, place, status, said)
            return
        game.ended_cleanly(status)
        if campaign.players(work) is None:
            fail("the players file is gone")
    finally:
        if game and game.running():
            game.process.kill()
            game.process.wait()
        desktop.close()


def printed(work):
    with open(os.path.join(work, "game.log"), errors="replace") as file:
        return file.read().strip().splitlines()[-3:]


def main():
    dist, work, ways, cases = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    size = sys.argv[6] if len(sys.argv) > 6 else "1024x768"
    held = {(way, case): 0 for way in ways.split(",") for case in cases.split(",")}
    for run in range(runs):
        for way, case in held:
            folder = os.path.join(os.path.abspath(work), "%s-%s-%d" % (way, case, run))
            try:
                run_case(dist, folder, way, case, size)
                held[way, case] += 1
            except SystemExit as ended:  # the other cases are still tried
                if isinstance(ended.code, str):
                    print(ended.code, file=sys.stderr)
                if os.path.exists(os.path.join(folder, "game.log")):
                    print("  the game printed last: %s" % printed(folder), file=sys.stderr, flush=True)
    for (way, case), count in held.items():
        print("%s %s: %d/%d" % (way, case, count, runs))
    if any(count < runs for count in held.values()):
        fail("not every case held on the Wayland desktop")
    print("every case held in %d run(s) on sway with XWayland (%s)" % (runs, ways))


if __name__ == "__main__":
    main()
