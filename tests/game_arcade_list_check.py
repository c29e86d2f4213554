#!/usr/bin/env python3
# The arcade's game list glides to the row that keys or a click take it to, and stops there, with no further input:
# run on a real screen (Xvfb) with a window manager, the game list ("All games...") is moved past its visible rows
#   - by keys: Tab, then Down six times;
#   - by a click on its fifth (last shown) row, then Down twice;
# and each time the list must come to rest with that row in its last place, its rows where the list's first rows
# were before (a list that stopped short of its row fails there), and then a move of the pointer far from the list
# (in the title band) must move nothing in it: a list that stopped short would go on gliding at the move.
# It keeps, in the work folder, the list where each case left it (list-keys.png, list-click.png).
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_arcade_list_check.py <dist> <work> <window manager>
import os
import sys

from game_arcade_screen_check import ALL_GAMES, ARCADE_BUTTON, ArcadeGame
from screen_game import fail, key, save_png, start_game

# The list's rows in game pixels (design 270,150 to 1010,700 at the arcade's 0.625), and a place on its fifth row
# away from the row's picture and buttons; two places of the title band, far from the list. The rows' gold lines
# between them are looked for down a column of their text, and each row's picture at the column given.
LIST_ROWS = (169, 94, 631, 438)
VISIBLE_ROWS = 5
FIFTH_ROW = (420, 403)
TITLE_BAND = ((600, 20), (320, 20))
LINES_COLUMN = 300
PICTURE_COLUMN = 200
# The keys and the click both take the list to its seventh row: two rows down from its first.
ROWS_DOWN = 2


def rows_of(screen, grab):
    """The part of a grab that shows the list's rows."""
    left, top = (int(v) for v in screen.to_grab(LIST_ROWS[0], LIST_ROWS[1]))
    right, bottom = (int(v) for v in screen.to_grab(LIST_ROWS[2], LIST_ROWS[3]))
    return [row[left * 4:right * 4] for row in grab[top:bottom]]


def row_lines(screen, grab):
    """The game-pixel rows of the gold lines between the list's rows (a line more than a pixel thick counts once)."""
    gold = [y for y in range(LIST_ROWS[1], LIST_ROWS[3]) if golden(screen.colour_at(grab, (LINES_COLUMN, y)))]
    return [y for y in gold if y - 1 not in gold]


def golden(colour):
    red, green, blue = colour
    return red > 120 and green > 90 and blue < 90


def pictures(screen, grab, lines):
    """The colours of the rows' pictures, each in the middle of its row."""
    tops = [LIST_ROWS[1]] + lines
    return [screen.colour_at(grab, (PICTURE_COLUMN, (top + bottom) // 2)) for top, bottom in zip(tops, lines)]


def rests_rows_down(screen, first, rows):
    """A screen with the list at rest the rows given down from the list at its first rows (the first screen): its
    lines where they were then, and in its first places the pictures that were that many places further down."""
    lines = row_lines(screen, first)
    wanted = pictures(screen, first, lines)[rows:]

    def shows(grab):
        if row_lines(screen, grab) != lines:
            return False
        seen = pictures(screen, grab, lines)[:len(wanted)]
        return all(max(abs(a - b) for a, b in zip(one, other)) <= 24 for one, other in zip(seen, wanted))
    shows.__doc__ = "the list at rest %d rows down from its first rows" % rows
    return shows


def comes_to_rest(game, what, first):
    """The list after the input once it rests at its row; then a move of the pointer in the title band, far from
    the list, must leave its rows as they were. What went wrong, or None."""
    screen = game.screen
    rested = game.until_shown(what, rests_rows_down(screen, first, ROWS_DOWN))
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
        if len(row_lines(screen, start)) != VISIBLE_ROWS:
            fail("the list's %d rows are not told apart by gold lines: %s" % (VISIBLE_ROWS, row_lines(screen, start)))

        key("Tab")
        for _ in range(6):
            key("Down")
        faults = [comes_to_rest(game, "Tab and Down six times (keys)", start)]

        key("Home")
        game.until_shown("the list's first rows after Home", rests_rows_down(screen, start, 0))
        pointed = game.point_at(FIFTH_ROW, "the pointer on the fifth row")
        game.click(FIFTH_ROW, "the fifth row chosen by a click",
                   lambda grab: rows_of(screen, grab) != rows_of(screen, pointed))
        game.point_at(TITLE_BAND[0], "the pointer in the title band after the click")
        key("Down")
        key("Down")
        faults.append(comes_to_rest(game, "a click on the fifth row and Down twice", start))
    finally:
        if game.running():
            game.process.kill()
    faults = [fault for fault in faults if fault]
    if faults:
        fail("; ".join(faults))
    print("the list glided to its row and stopped there, after keys and after a click")


if __name__ == "__main__":
    main()
