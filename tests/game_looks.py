"""What the game shows, known by its look in a grab of the screen (screen_game.py), for the on-screen checks to wait
for: its cursors drawn at a place, and its forms and play, each by a few places of colour that no other form has
there, away from what moves by design (the caret of the player form's name, the stars of play) and from where the
checks point. Places are in game pixels."""

# The cursors as content/interface/make_interface.cpp and content/menu_library/make_library_pictures.cpp draw them,
# each drawn with the top left of its picture where the pointer points: '#' is outline, '.' fill.
GAME_ARROW = ["#" + "".join("#" if x == y or y == 15 else "." for x in range(1, min(y, 10) + 1)) for y in range(16)]
ARCADE_POINTER = [
    "#", "##", "#.#", "#..#", "#...#", "#....#", "#.....#", "#......#", "#.......#", "#........#", "#.........#",
    "#......####", "#...#..#", "#..##..#", "#.#  #..#", "##   #..#", "#     #..#", "      #..#", "       ##"]
ARCADE_TEXT = ["###.###"] + ["   #"] * 14 + ["###.###"]
ARCADE_FINGER = [
    "    ##", "   #..#", "   #..#", "   #..#", "   #..###", "   #..#..###", "   #..#..#..##", "#  #..#..#..#.#",
    "#..#........#.#", "#.#.........#.#", " #............#", " #...........#", "  #..........#", "  #.........#",
    "   #........#", "   #........#", "    ########"]
CURSORS = [[(x, y, c) for y, row in enumerate(rows) for x, c in enumerate(row) if c in "#."]
           for rows in (GAME_ARROW, ARCADE_POINTER, ARCADE_TEXT, ARCADE_FINGER)]
# A cursor's fill is this much brighter than its outline, whatever the palette of the form it is drawn on.
CURSOR_CONTRAST = 60

# The start-up screen's title and its gold, which the screen shows once it has faded in from black.
STARTUP_TITLE = (80, 160, 560, 220)
TITLE_GOLD = (255, 214, 90)
# The options form's Shadows box, green while ticked: the top left of its green square, which the cursor of a click on
# the box (at 72, 108: the cursor is drawn right and down from where it points) leaves uncovered.
SHADOWS_BOX = (67, 103)
# The main menu's column of buttons and its arcade button, at the left of their faces, away from their captions.
MENU_BUTTONS = [(225, y) for y in (147, 197, 247, 297, 347, 397, 447)]
# The green title band across the options and player forms.
TITLE_BAND = [(300, 20), (600, 20)]
# The options form's Default keys and Back buttons and its first key's box; the player form's three buttons.
OPTIONS_BUTTONS = [(80, 403), (440, 403), (200, 305)]
PLAYER_BUTTONS = [(60, 435), (260, 435), (460, 435)]
# The mission form's first mission, Continue and Change player buttons.
MISSION_BUTTONS = [(200, 177), (120, 415), (340, 415)]
# Play: the lives' ship at the top, the rows the player's ship flies in, the word PAUSED and the in-game menu's Yes and
# No buttons.
LIVES_SHIP = (219, 22)
SHIP_ROWS = range(395, 426, 3)
PAUSED_WORD = (290, 231, 350, 243)
IN_GAME_MENU_BUTTONS = [(220, 262), (380, 262)]


def brightness(colour):
    return sum(colour) // 3


def is_blue(colour):
    red, green, blue = colour
    return blue >= 100 and blue > red + 60


def is_navy(colour):
    red, green, blue = colour
    return blue >= 70 and blue > red + 50


def is_band_green(colour):
    red, green, blue = colour
    return green > red + 25 and green > blue + 15


def is_button_green(colour):
    red, green, blue = colour
    return green > red + 30 and green > blue + 20


def is_ticked_green(colour):
    red, green, blue = colour
    return green > red + 60


def is_light_grey(colour):
    return min(colour) > 170 and max(colour) - min(colour) < 40


class GameLooks:
    """Predicates over grabs of the game's picture on the screen (self.screen)."""

    def colours(self, grab, places):
        return [self.screen.colour_at(grab, place) for place in places]

    def cursor_at(self, place):
        """The screen with one of the cursors drawn at the place: its fill brighter than its outline throughout, which
        a cursor drawn elsewhere, even a pixel off, or the picture under it does not give."""

        def shows(grab):
            return any(self.drawn_at(grab, cursor, place) for cursor in CURSORS)
        shows.__doc__ = "a cursor drawn at %s" % (place,)
        return shows

    def drawn_at(self, grab, cursor, place):
        outline, fill = [], []
        for x, y, kind in cursor:
            at = (place[0] + x, place[1] + y)
            if self.screen.in_picture(at):
                (outline if kind == "#" else fill).append(brightness(self.screen.colour_at(grab, at)))
        return len(fill) >= 2 and len(outline) >= 2 and min(fill) >= max(outline) + CURSOR_CONTRAST

    def on_startup_screen(self, grab):
        """The start-up screen faded in: most of its title in the title's own gold, which no step of the fade
        shows."""
        left, top, right, bottom = STARTUP_TITLE
        gold = sum(self.screen.colour_at(grab, (x, y)) == TITLE_GOLD for x in range(left, right, 2)
                   for y in range(top, bottom, 2))
        return gold >= 2000

    def on_main_menu(self, grab):
        """The main menu: its blue buttons (one may be under the cursor)."""
        return sum(map(is_blue, self.colours(grab, MENU_BUTTONS))) >= len(MENU_BUTTONS) - 1

    def on_options(self, grab):
        """The options form: the green title band, its key boxes and buttons."""
        return all(map(is_band_green, self.colours(grab, TITLE_BAND))) and all(
            map(is_navy, self.colours(grab, OPTIONS_BUTTONS)))

    def shadows_off(self, grab):
        """The options form with its Shadows box unticked."""
        return self.on_options(grab) and not is_ticked_green(self.screen.colour_at(grab, SHADOWS_BOX))

    def on_player_form(self, grab):
        """The player form: the green title band and its New player, Done and Play buttons."""
        return all(map(is_band_green, self.colours(grab, TITLE_BAND))) and all(
            map(is_navy, self.colours(grab, PLAYER_BUTTONS)))

    def on_mission_form(self, grab):
        """The mission form: its green first mission, Continue and Change player buttons."""
        return all(map(is_button_green, self.colours(grab, MISSION_BUTTONS)))

    def in_level(self, grab):
        """A level on the screen: the lives' ship in its place at the top."""
        return is_light_grey(self.screen.colour_at(grab, LIVES_SHIP))

    def in_play(self, grab):
        """Play: a level with the player's ship in its rows at the bottom (it blinks as play begins: a look that
        finds it there)."""
        light = sum(is_light_grey(self.screen.colour_at(grab, (x, y))) for y in SHIP_ROWS for x in range(0, 640, 2))
        return self.in_level(grab) and light >= 20

    def paused(self, grab):
        """Play paused: the word PAUSED in the middle of the level."""
        left, top, right, bottom = PAUSED_WORD
        white = sum(min(self.screen.colour_at(grab, (x, y))) > 200 for x in range(left, right) for y in
                    range(top, bottom))
        return self.in_level(grab) and white >= 25

    def on_in_game_menu(self, grab):
        """The in-game menu over a level: its green Yes and No buttons."""
        return self.in_level(grab) and all(map(is_button_green, self.colours(grab, IN_GAME_MENU_BUTTONS)))
