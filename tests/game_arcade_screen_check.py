#!/usr/bin/env python3
# The game's menus and arcade on a real screen: run under Xvfb with a window manager (or none), the game full screen,
# its 640 x 480 picture scaled between two bars (2.25 times on a 1920 x 1080 screen). The mouse is driven through the
# X server (screen_game.py), the desktop's pointer taken to where each target shows on the screen: in counts through
# XTest's relative motion, as a hand drives a mouse; by warps of the desktop's pointer, as `xdotool mousemove` makes
# them; by places through XTest's absolute motion, as a remote desktop or a tablet reports them. The screen is read
# back from the server.
# The whole run: a warp to the main menu's Options button and a click open the options form, and Back the main
# menu again; three visits (one for each kind of pointer) go from the main menu to the arcade's front page, its game
# list, a game information page, Back, Back and the main menu again.
# Checks:
#   - the game's cursor stands where the desktop's pointer points on the picture, so a click there presses the button
#     under the pointer, in the game and in the arcade;
#   - on entering, the arcade's cursor is where the game's was (though the mouse moved while the game loaded, and
#     the main menu put the game's cursor in its centre), and a move in the arcade goes as far as the same move in
#     the game;
#   - every visit's front page is the first visit's, to the pixel (or but for the cursor's own cell);
#   - after leaving, the game's cursor is within a game pixel of where the arcade's was (though the mouse was pushed
#     on past the screen's edge in the arcade);
#   - a touch screen's tap on the main menu's Quit (the move and the press in one frame) asks whether to quit, and
#     the game quits cleanly from there.
# It keeps, in the work folder, the main menu with the pointer on Options, the front page of the third visit, the
# list with a filter chosen and a button under the pointer, and the game page (main-menu-pointer.png,
# arcade-front-3.png, arcade-list.png, arcade-game.png).
# The short run ("short", for a large screen): warps and clicks only, to Options and Back, and through the arcade's
# front page, its list and a row of it to a game page and back to the main menu; then Quit.
#   xvfb-run -a -s "-screen 0 1920x1080x24" python3 game_arcade_screen_check.py <dist> <work> <window manager> [short]
import os
import sys
import time

from screen_game import (GAME_WIDTH, SETTLE_TIMEOUT, Game, Screen, differences, fail, fresh_folder, near, save_png,
                         start_window_manager)

# Places in game pixels: the main menu's arcade and options buttons, the options form's Back, an empty corner of the
# main menu and of the arcade's title, and the arcade's buttons at its 0.625 layout (design pixels x 0.625).
ARCADE_BUTTON = (320, 447)
OPTIONS_BUTTON = (320, 197)
OPTIONS_BACK = (500, 403)
EMPTY_CORNER = (600, 20)
ALL_GAMES = (562, 94)
FIRST_ROW_PICTURE = (200, 125)
BACK = (45, 432)
RETURN = (560, 462)
PUZZLES_MARK = (38, 154)
FIRST_ROW_MORE_INFO = (553, 136)
QUIT_BUTTON = (320, 397)
QUIT_YES = (230, 275)
# The gold rule under the arcade's title band (design line 92 to 94); a place that is white in the game list's
# panel and dark on the other pages; one on a button of the front page's top ten.
ARCADE_RULE_Y = 58
LIST_PANEL = (450, 300)
TOP_TEN_BUTTON = (330, 250)


class ArcadeGame(Game):
    """The game with what its arcade's visits need: where its pages show, and the mouse's moves before the main
    menu and past the screen's edge."""

    @staticmethod
    def shows_arcade(screen, grab):
        """The arcade's pages have a gold rule under their title band, across the screen."""
        for x in (40, 320, 600):
            sx, sy = screen.to_grab(x + 0.5, ARCADE_RULE_Y + 0.5)
            blue, green, red = grab[int(sy)][int(sx) * 4:int(sx) * 4 + 3]
            if not (red > 200 and green > 150 and blue < 110):
                return False
        return True

    def fiddle_while_loading(self):
        """A player moves the mouse while the start-up screen shows: the game puts its cursor in the centre of
        its main menu all the same, so the system cursor is elsewhere when the main menu comes."""
        deadline = time.time() + SETTLE_TIMEOUT
        while time.time() < deadline:
            if not self.running():
                fail("the game ended before its first screen")
            if any(b for row in self.screen.grab()[::60] for b in row[::240]):
                self.screen.move_by(90, 70)
                return
            time.sleep(0.1)
        fail("the game's first screen did not appear")

    def push_past_right_edge(self):
        """The pointer taken to the screen's right edge, on the bar, and a mouse pushed on past it: the cursor stays at
        the picture's edge. A pointer that reports places is read once a frame, so the push must show before the
        next move: a push and a move back within one frame are one net move that never reaches the edge."""
        before = self.screen.grab()
        self.go(self.screen.width - 1, self.screen.pointer()[1])
        if self.go == self.screen.count_to:
            self.screen.move_by(100, 0)
        self.at = (GAME_WIDTH - 1, self.at[1])
        self.until_shown("the cursor at the screen's right edge", self.tip_shown_at(self.at, before))

    def tip_shown_at(self, place, background):
        """A screen with a cursor's tip at the place, where the background has none: of a cursor at the picture's
        right edge only the tip's column shows, and only a cursor whose top left is there covers that pixel."""

        def shows(grab):
            return self.screen.colour_at(grab, place) != self.screen.colour_at(background, place)
        shows.__doc__ = "the tip of a cursor drawn at %s" % (place,)
        return shows

    # The pages a click leads to, known by their look: a change alone is not enough, for a slow frame can hold a
    # button's pressed look still on the screen while the page the click leads to is made, and a move sent then
    # would reach the game together with the click's release, which the arcade reads at the frame's last place.
    def on_list(self, grab):
        return self.shows_arcade(self.screen, grab) and min(self.screen.colour_at(grab, LIST_PANEL)) > 240

    def on_front_page(self, grab):
        red, green, blue = self.screen.colour_at(grab, TOP_TEN_BUTTON)
        return self.shows_arcade(self.screen, grab) and not self.on_list(grab) and blue > 90 and red < 60

    def on_game_page(self, grab):
        return self.shows_arcade(self.screen, grab) and not self.on_list(grab) and not self.on_front_page(grab)

    def off_arcade(self, grab):
        return not self.shows_arcade(self.screen, grab)

    def cursor_shown_at(self, place, background, exactly=True):
        """A screen with the cursor drawn at the place (or near it), where the background has none: a move that a
        slow frame showed half done is not yet the move. Near a button the button's hover look counts too."""
        box = self.search_box(place)

        def shows(grab):
            found = differences(grab, background, box)
            return found is not None and (not exactly or near(self.screen.to_game(found[0], found[1]), place, 2.0))
        return shows

    def asks_whether_to_quit(self, menu_background):
        """The game's question over its main menu: its answer shows where the main menu has none."""
        menu = self.screen.colour_at(menu_background, QUIT_YES)
        return lambda grab: self.off_arcade(grab) and self.screen.colour_at(grab, QUIT_YES) != menu


def visit(game, number, menu_background, menu_cursor, first_front):
    screen = game.screen
    front = game.click(ARCADE_BUTTON, "the arcade's front page (visit %d)" % number, game.on_front_page)
    if number == 3:
        save_png(os.path.join(game.work, "arcade-front-3.png"), screen.grab(whole=True))
    moved = game.point_at(EMPTY_CORNER, "the arcade's cursor in the corner", game.cursor_shown_at(EMPTY_CORNER, front))
    start = game.cursor_near(front, moved, ARCADE_BUTTON, "the arcade's cursor on entering")
    end = game.cursor_near(moved, front, EMPTY_CORNER, "the arcade's cursor after its move")
    if not near(start, ARCADE_BUTTON):
        fail("visit %d: the arcade's cursor started at %s, the game's was at %s" % (number, start, ARCADE_BUTTON))
    travel = (end[0] - start[0], end[1] - start[1])
    counts = (EMPTY_CORNER[0] - ARCADE_BUTTON[0], EMPTY_CORNER[1] - ARCADE_BUTTON[1])
    if not near(travel, counts):
        fail("visit %d: %s counts moved the arcade's cursor %s game pixels" % (number, counts, travel))
    if first_front is not None and front != first_front:
        cell = differences(front, first_front)
        cursor_left, cursor_top = screen.to_grab(*ARCADE_BUTTON)
        cell_size = 32 * screen.scale
        if not (cursor_left <= cell[0] and cursor_top <= cell[1] and cell[2] <= cursor_left + cell_size and
                cell[3] <= cursor_top + cell_size):
            save_png(os.path.join(game.work, "arcade-front-%d.png" % number), front)
            fail("visit %d: the front page differs from the first visit's in %s" % (number, cell))
    # Pushed past the edge the arcade's cursor stops there; the mouse's counts go on.
    game.push_past_right_edge()
    listed = game.click(ALL_GAMES, "the game list (visit %d)" % number, game.on_list)
    if number == 3:
        all_first = screen.colour_at(listed, FIRST_ROW_PICTURE)
        game.click(PUZZLES_MARK, "the list of the filter chosen by its mark",
                   lambda grab: game.on_list(grab) and screen.colour_at(grab, FIRST_ROW_PICTURE) != all_first)
        game.point_at(FIRST_ROW_MORE_INFO, "the hovered button")
        save_png(os.path.join(game.work, "arcade-list.png"), screen.grab(whole=True))
    game.click(FIRST_ROW_PICTURE, "a game information page (visit %d)" % number, game.on_game_page)
    if number == 3:
        save_png(os.path.join(game.work, "arcade-game.png"), screen.grab(whole=True))
    game.click(BACK, "the list after Back (visit %d)" % number, game.on_list)
    game.click(BACK, "the game information page after Back (visit %d)" % number, game.on_game_page)
    menu = game.click(RETURN, "the main menu after the arcade (visit %d)" % number, game.on_main_menu)
    # The game's cursor now goes on from where the arcade's was.
    cursor = game.cursor_near(menu, menu_background, RETURN, "the game's cursor after leaving")
    if not near(cursor, menu_cursor):
        fail("visit %d: after leaving, the game's cursor is at %s, the arcade's was at %s" % (number, cursor,
                                                                                            menu_cursor))
    return front


def options_and_back(game):
    """A click where the pointer was put on the main menu's Options opens the options form, and Back the main menu."""
    game.point_at(OPTIONS_BUTTON, "the pointer on Options")
    save_png(os.path.join(game.work, "main-menu-pointer.png"), game.screen.grab(whole=True))
    game.click(OPTIONS_BUTTON, "the options form", game.on_options)
    return game.click(OPTIONS_BACK, "the main menu after the options form", game.on_main_menu)


def whole_run(game, screen):
    game.fiddle_while_loading()
    game.wait_for_main_menu()
    game.go = screen.warp_to
    options_and_back(game)
    game.go = screen.count_to
    # The main menu with the cursor in its empty corner, and with it where "Return to Velmorine" will be.
    menu_background = game.point_at(EMPTY_CORNER, "the main menu with the cursor in the corner")
    menu = game.point_at(RETURN, "the main menu with the cursor at the arcade's return button",
                         game.cursor_shown_at(RETURN, menu_background, exactly=False))
    menu_cursor = game.cursor_near(menu, menu_background, RETURN, "the game's cursor")
    first_front = None
    # Each visit's pointer: a mouse's counts, warps of the desktop's pointer, places reported through XTest.
    for number, pointer in ((1, screen.count_to), (2, screen.warp_to), (3, screen.place_to)):
        game.go = pointer
        front = visit(game, number, menu_background, menu_cursor, first_front)
        first_front = first_front or front
    game.tap(QUIT_BUTTON, "the question whether to quit, asked by a tap", game.asks_whether_to_quit(menu_background))
    return game.quit(QUIT_YES)


def short_run(game, screen):
    game.wait_for_main_menu()
    game.go = screen.warp_to
    menu = options_and_back(game)
    game.click(ARCADE_BUTTON, "the arcade's front page", game.on_front_page)
    game.click(ALL_GAMES, "the game list", game.on_list)
    game.click(FIRST_ROW_PICTURE, "a game information page", game.on_game_page)
    game.click(RETURN, "the main menu after the arcade", game.on_main_menu)
    game.click(QUIT_BUTTON, "the question whether to quit", game.asks_whether_to_quit(menu))
    return game.quit(QUIT_YES)


def main():
    dist, work, manager = sys.argv[1:4]
    short = sys.argv[4:] == ["short"]
    screen = Screen()
    fresh_folder(work)
    start_window_manager(manager, work)
    game = ArcadeGame(dist, work, screen)
    try:
        status = (short_run if short else whole_run)(game, screen)
    finally:
        if game.running():
            game.process.kill()
    game.ended_cleanly(status)
    print("clicks where the pointer was put press what it points at" +
          ("" if short else "; three visits alike, by counts and by places; the cursor kept its place both ways"))


if __name__ == "__main__":
    main()
