#!/usr/bin/env python3
# The game as a program of the desktop, on a real screen under Xvfb (screen_game.py), with the window manager given
# or none, for a player with progress in the players file. With "buttons", first the main menu's hall-of-fame
# buttons, for a player who declined the account at his first start: the page's opens the hall of fame's page through
# the desktop's handler (a stand-in `xdg-open` on PATH records what it was given); the account's opens the account
# dialog, which creates the account on a loopback hall of fame, after which the button is greyed out and, once the
# game has ended, the address and "PutResults" are stored. Then another program's window covers the game and takes
# the keyboard, and a second start brings the game to the front with the keyboard. Then F11: the game's window leaves
# the screen (iconified where the window manager can iconify, so the person can restore it there; unmapped where none
# runs or it cannot) and stays off it for the seconds given; a second start of the game brings it back, and the game
# answers the mouse again. Then the game is ended by F12, by another program destroying its window (`xdotool
# windowclose`), or by the X server breaking off its connection (`xdotool windowkill`, as `xkill` does): each way it
# ends cleanly, its players file whole with the player's progress.
#   xvfb-run -a -s "-screen 0 1920x1080x24" python3 game_desktop_check.py <dist> <work> <manager> <seconds> \
#       F12|windowclose|windowkill [buttons]
import ctypes
import http.server
import os
import re
import subprocess
import sys
import threading
import time
import urllib.parse

import game_campaign_check as campaign
from screen_game import (LOOK_INTERVAL, SETTLE_TIMEOUT, Game, Screen, fail, fresh_folder, keep_the_screen, key,
                         start_window_manager)

# Places in game pixels: the main menu's hall-of-fame account and page buttons, a spot of the account button's face
# away from its caption.
ACCOUNT_BUTTON = (110, 447)
PAGE_BUTTON = (530, 447)
ACCOUNT_FACE = (26, 433)
EMAIL = "pilot@example.org"
# Seconds the other window over the game keeps the front and the keyboard before the second start.
COVERED_HOLD = 1.0
# The player in the players file: the demo campaign's first mission won.
PLAYERS = {"Ada": [("Demo", 1200, 1, 3)]}


class HallOfFame(http.server.BaseHTTPRequestHandler):
    """Creates every account: character 12 of the reply is "0"."""
    requests = []

    def do_GET(self):
        HallOfFame.requests.append(self.path)
        reply = b"ACCOUNT DONE0\n"
        self.send_response(200)
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, format, *args):
        pass


def start_hall_of_fame():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), HallOfFame)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d" % server.server_address[1]


def stand_in_browser(work):
    """A folder holding an `xdg-open` that appends its argument to opened.txt in the work folder."""
    folder = os.path.join(work, "bin")
    os.makedirs(folder)
    path = os.path.join(folder, "xdg-open")
    with open(path, "w") as file:
        file.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % os.path.join(work, "opened.txt"))
    os.chmod(path, 0o755)
    return folder


def wait_for(what, test, timeout=SETTLE_TIMEOUT):
    """What the test finds, once it finds something; a wait that fails keeps the screen it ended on."""
    deadline = time.monotonic() + timeout
    while True:
        found = test()
        if found:
            return found
        if time.monotonic() > deadline:
            break
        time.sleep(LOOK_INTERVAL)
    fail("%s did not happen within %g s; the screen is %s" % (what, timeout, keep_the_screen("failed-wait.png")))


def windows_named(title):
    """The windows of that title that show something (GTK's hidden leader window carries the game's name)."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    named = re.findall(r'^\s*(0x[0-9a-f]+) "%s":' % re.escape(title), tree, re.MULTILINE)
    return [window for window in named if "Class: InputOutput" in window_info(window)]


def window_info(window):
    return subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout


def on_screen(window):
    """Mapped and viewable: not iconified, not hidden."""
    return "Map State: IsViewable" in window_info(window)


def shown_named(title):
    """The windows of that title on the screen (a window takes the keyboard only once it is viewable)."""
    return [window for window in windows_named(title) if on_screen(window)]


def iconic(window):
    states = subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True, text=True).stdout
    return "window state: Iconic" in states


def manager_iconifies():
    """The window manager names the hidden state among what it supports (openbox does, matchbox does not)."""
    supported = subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_HIDDEN" in supported


class Cover:
    """Another program's window over the whole screen, put in front and given the keyboard, on a connection of its
    own: the X server destroys the window when the connection closes."""

    def __init__(self, screen):
        x11 = self.x11 = screen.x11
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                            ctypes.c_ulong]
        x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
        x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x11.XOpenDisplay(None)
        root = x11.XDefaultRootWindow(self.display)
        self.window = x11.XCreateSimpleWindow(self.display, root, 0, 0, screen.width, screen.height, 0, 0, 0x808080)
        x11.XStoreName(self.display, self.window, b"Cover")
        x11.XMapRaised(self.display, self.window)
        x11.XSync(self.display, 0)

    def take_keyboard(self):
        self.x11.XSetInputFocus(self.display, self.window, 1, 0)  # RevertToPointerRoot, CurrentTime
        self.x11.XSync(self.display, 0)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def stacking(screen):
    """The root's children, bottom to top, as the X server stacks them."""
    x11 = screen.x11
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    root, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    children = ctypes.POINTER(ctypes.c_ulong)()
    x11.XQueryTree(screen.display, screen.root, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                   ctypes.byref(count))
    stacked = [children[i] for i in range(count.value)]
    if children:
        x11.XFree(children)
    return stacked


def top_level(screen, window):
    """The root's child that holds the window: the window itself, or the frame a window manager put it in."""
    x11 = screen.x11
    root, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    children = ctypes.POINTER(ctypes.c_ulong)()
    while True:
        x11.XQueryTree(screen.display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                       ctypes.byref(count))
        if children:
            x11.XFree(children)
        if parent.value == screen.root or parent.value == 0:
            return window
        window = parent.value


def in_front(screen, window, other):
    order = stacking(screen)
    mine, theirs = top_level(screen, window), top_level(screen, other)
    return mine in order and theirs in order and order.index(mine) > order.index(theirs)


def whole_lines(path):
    """What the file holds up to its last line's end ("" while it is missing or holds no whole line)."""
    try:
        with open(path) as file:
            text = file.read()
    except OSError:
        return ""
    return text[:text.rfind("\n") + 1]


def press_where(game, place, what):
    """A click that changes nothing on the game's screen."""
    game.point_at(place, "the pointer at %s" % what)
    game.press()


def account_button(game):
    """The account button's face: blue ("enabled") while it is enabled (under the pointer too), grey ("greyed")
    while it is not; None while the game's picture is not there (black where no window shows)."""
    red, green, blue = game.screen.colour_at(game.screen.grab(), ACCOUNT_FACE)
    if blue > red + 50:
        return "enabled"
    if abs(blue - red) < 25 and min(red, green, blue) >= 40:
        return "greyed"
    return None


def hall_of_fame_buttons(game, window, server):
    opened = os.path.join(game.work, "opened.txt")
    press_where(game, PAGE_BUTTON, "the hall of fame's page button")
    asked = wait_for("the hall of fame's page opening", lambda: whole_lines(opened))
    if asked != server + "/cgi-bin/velm_hof.pl\n":
        fail("the desktop's handler was asked to open %r" % asked)
    if account_button(game) != "enabled":
        fail("the account button is not enabled for a player without an account")
    press_where(game, ACCOUNT_BUTTON, "the account button")
    dialog = wait_for("the account dialog", lambda: shown_named("Account Creation"))[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=True)
    for text in ("Ada", "Tab", "Vell", "Tab", EMAIL):
        if text == "Tab":
            key("Tab")
        else:
            subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)
    key("Return")
    wait_for("the account request", lambda: HallOfFame.requests)
    if "EMAIL=%s&FIRST_NAME=Ada&LAST_NAME=Vell" % EMAIL not in urllib.parse.unquote(HallOfFame.requests[0]):
        fail("the account request was %s" % HallOfFame.requests[0])
    # The success message, then the game again, its account button greyed out. The game hid its window for the
    # dialog and shows it again, in front, once the dialog has gone (GTK shows the message's button pressed for a
    # moment first): until then the screen holds no main menu to judge, and a window put over the game would have the
    # game come back over it.
    message = wait_for("the success message", lambda: [w for w in shown_named("Account Creation") if w != dialog])
    subprocess.run(["xdotool", "windowfocus", "--sync", message[0]], check=True)
    key("Return")
    wait_for("the game's main menu back with the account button greyed out",
             lambda: not windows_named("Account Creation") and on_screen(window) and account_button(game) == "greyed")


def focused(window):
    focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    return focus.isdigit() and int(focus) == int(window, 16)


def second_start(game):
    second = game.start()
    try:
        if second.wait(SETTLE_TIMEOUT) != 0:
            fail("the second start ended with %d" % second.returncode)
    except subprocess.TimeoutExpired:
        second.kill()
        fail("the second start did not end")


def covered_and_back(game, window):
    """Another program's window covers the game and takes the keyboard, and keeps both: the game does not come in
    front by itself; a second start brings the game in front of it, with the keyboard."""
    cover = Cover(game.screen)
    try:
        wait_for("the other window over the game", lambda: on_screen(hex(cover.window)) and
                 in_front(game.screen, cover.window, int(window, 16)))
        cover.take_keyboard()
        wait_for("the other window taking the keyboard", lambda: focused(hex(cover.window)))
        deadline = time.time() + COVERED_HOLD
        while time.time() < deadline:
            if not in_front(game.screen, cover.window, int(window, 16)) or not focused(hex(cover.window)):
                fail("the game came in front of the other window, or took the keyboard, by itself")
            time.sleep(0.1)
        second_start(game)
        wait_for("the game in front of the other window after a second start",
                 lambda: in_front(game.screen, int(window, 16), cover.window))
        wait_for("the game's window taking the keyboard after a second start", lambda: focused(window))
    finally:
        cover.close()


def hidden_and_back(game, window, manager, seconds):
    wait_for("the game's window taking the keyboard", lambda: focused(window))
    key("F11")
    wait_for("the game leaving the screen and staying off it", lambda: not on_screen(window))
    if manager != "none" and manager_iconifies() and not iconic(window):
        fail("the game's window is off the screen but not iconified: the window manager cannot restore it")
    deadline = time.time() + seconds
    while time.time() < deadline:
        if on_screen(window):
            fail("the game came back by itself %.1f s after F11" % (seconds - deadline + time.time()))
        if not game.running():
            fail("the game ended while hidden")
        time.sleep(0.2)
    second_start(game)
    wait_for("the game back on the screen after a second start", lambda: on_screen(window))
    game.wait_for_main_menu()


def end(game, window, how):
    """Ends the game by F12, by another program destroying its window, or by the X server breaking off the game's
    connection, as `xkill` has it do; the game's exit status."""
    if how in ("windowclose", "windowkill"):
        subprocess.run(["xdotool", how, window], check=True)
    else:
        key(how)
    try:
        return game.process.wait(SETTLE_TIMEOUT)
    except subprocess.TimeoutExpired:
        fail("the game was still running %g s after %s" % (SETTLE_TIMEOUT, how))


def main():
    dist, work, manager, seconds, how = sys.argv[1:6]
    buttons = sys.argv[6:] == ["buttons"]
    screen = Screen()
    fresh_folder(work)
    start_window_manager(manager, work)
    server = start_hall_of_fame()
    with open(os.path.join(work, "Players.cdf"), "wb") as file:
        file.write(campaign.players_file({3: ("Ada", PLAYERS["Ada"])}))
    browser = stand_in_browser(work)
    game = Game(dist, work, screen, environment={"VEL_HALL_OF_FAME": server, "no_proxy": "*", "NO_PROXY": "*",
                                                 "PATH": browser + os.pathsep + os.environ["PATH"]})
    try:
        game.wait_for_main_menu()
        window = wait_for("the game's window", lambda: windows_named("Velmorine"))[0]
        if buttons:
            hall_of_fame_buttons(game, window, server)
        covered_and_back(game, window)
        hidden_and_back(game, window, manager, float(seconds))
        status = end(game, window, how)
    finally:
        if game.running():
            game.process.kill()
    game.ended_cleanly(status)
    if campaign.players(work) != PLAYERS:
        fail("the players file does not hold the player's progress whole: %s" % campaign.players(work))
    if buttons:
        with open(game.registry) as file:
            registry = file.read()
        if '"VelmorineEMail"="%s"' % EMAIL not in registry or '"PutResults"=hex:01' not in registry:
            fail("the account is not stored, or results are not to be sent:\n" + registry)
    print("brought in front by a second start, hidden by F11 for %s s under %s and brought back by a second start, "
          "ended by %s%s" % (seconds, manager, how, "; the hall-of-fame buttons work" if buttons else ""))


if __name__ == "__main__":
    main()
