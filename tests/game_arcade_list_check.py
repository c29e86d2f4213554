#!/usr/bin/env python3
# The arcade's game list glides to the row that keys or a click take it to, and stops there, with no further input:
# run on a real screen (Xvfb) with a window manager, the game list ("All games...") is moved past its visible rows
#   - by keys: Tab, then Down six times;
#   - by a click on its fifth (last shown) row, then Down twice;
# and each time, once the screen holds still, a move of the pointer far from the list (in the title band) must move
# nothing in it: a list that stopped short of its row would go on gliding at the move.
# It keeps, in the work folder, the list where each case left it (list-keys.png, list-click.png).
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_arcade_list_check.py <dist> <work> <window manager>
import os
import sys
import time

from game_arcade_screen_check import ALL_GAMES, ARCADE_BUTTON, EMPTY_CORNER, ArcadeGame
from screen_game import fail, key, save_png, start_game

# The list's rows in game pixels (design 270,150 to 1010,700 at the arcade's 0.625), and a place on its fifth row
# away from the row's picture and buttons; two places of the title band, far from the list.
LIST_ROWS = (169, 94, 631, 438)
FIFTH_ROW = (420, 403)
TITLE_BAND = ((600, 20), (320, 20))


def rows_of(screen, grab):
    """The part of a grab that shows the list's rows."""
    left, top = (int(v) for v in screen.to_grab(LIST_ROWS[0], LIST_ROWS[1]))
    right, bottom = (int(v) for v in screen.to_grab(LIST_ROWS[2], LIST_ROWS[3]))
    return [row[left * 4:right * 4] for row in grab[top:bottom]]


def comes_to_rest(game, what, before):
    """The list after the input once the screen holds still; then a move of the pointer in the title band, far from
    the list, must leave its rows as they were. What went wrong, or None."""
    screen = game.screen
    rested = game.settled(what, before)
    name = "list-%s.png" % ("keys" if "keys" in what else "click")
    save_png(os.path.join(game.work, name), screen.grab(whole=True))
    wake = TITLE_BAND[1] if game.at == TITLE_BAND[0] else TITLE_BAND[0]
    woken = game.point_at(wake, "the pointer moved in the title band after %s" % what)
    if rows_of(screen, woken) != rows_of(screen, rested):
        save_png(os.path.join(game.work, "woken-" + name), screen.grab(whole=True))
        return ("%s: the list had stopped short of its row; a pointer move far from it set it moving again (%s, %s)" %
                (what, name, "woken-" + name))
    return None


def main():
    screen, game = start_game(*sys.argv[1:4], kind=ArcadeGame)
    try:
        game.wait_for_main_menu()
        game.go = screen.warp_to
        game.click(ARCADE_BUTTON, "the arcade's front page", game.on_front_page)
        game.click(ALL_GAMES, "the game list", game.on_list)
        start = game.point_at(TITLE_BAND[0], "the pointer in the title band")

        key("Tab")
        for _ in range(6):
            key("Down")
        faults = [comes_to_rest(game, "Tab and Down six times (keys)", start)]

        key("Home")
        time.sleep(1.5)  # its glide back to the top
        home = game.settled("the list's first rows after Home")
        game.click(FIFTH_ROW, "the fifth row chosen by a click", lambda grab: rows_of(screen, grab) != rows_of(
            screen, home))
        clicked = game.point_at(TITLE_BAND[0], "the pointer in the title band after the click")
        key("Down")
        key("Down")
        faults.append(comes_to_rest(game, "a click on the fifth row and Down twice", clicked))
    finally:
        if game.running():
            game.process.kill()
    faults = [fault for fault in faults if fault]
    if faults:
        fail("; ".join(faults))
    print("the list glided to its row and stopped there, after keys and after a click")


if __name__ == "__main__":
    main()
