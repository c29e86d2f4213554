#!/usr/bin/env python3
# The game as a program of the desktop, on a real screen under Xvfb (screen_game.py), with the window manager given
# or none. With "buttons", first the main menu's hall-of-fame buttons, for a player who declined the account at his
# first start: the page's opens the hall of fame's page through the desktop's handler (a stand-in `xdg-open` on
# PATH records what it was given); the account's opens the account dialog, which creates the account on a loopback
# hall of fame, after which the button is greyed out and, once the game has ended, the address and "PutResults"
# are stored. Then F11: the game's window leaves the screen (iconified where a window manager runs, so the person
# can restore it there; unmapped where none does) and stays off it for the seconds given; a second start of the
# game brings it back, and the game answers the mouse again; F12 then ends it cleanly.
#   xvfb-run -a -s "-screen 0 1920x1080x24" python3 game_desktop_check.py <dist> <work> <manager> <seconds> [buttons]
import http.server
import os
import re
import subprocess
import sys
import threading
import time
import urllib.parse

from screen_game import SETTLE_TIMEOUT, Game, Screen, fail, fresh_folder, key, start_window_manager

# Places in game pixels: the main menu's hall-of-fame account and page buttons, a spot of the account button's face
# away from its caption.
ACCOUNT_BUTTON = (110, 447)
PAGE_BUTTON = (530, 447)
ACCOUNT_FACE = (26, 433)
EMAIL = "pilot@example.org"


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
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = test()
        if found:
            return found
        time.sleep(0.1)
    fail("%s did not happen within %g s" % (what, timeout))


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


def iconic(window):
    states = subprocess.run(["xprop", "-id", window, "WM_STATE"], capture_output=True, text=True).stdout
    return "window state: Iconic" in states


def press_where(game, place, what):
    """A click that changes nothing on the game's screen."""
    game.point_at(place, "the pointer at %s" % what)
    game.screen.press(True)
    time.sleep(0.1)
    game.screen.press(False)


def account_enabled(game):
    """The account button's face: blue while it is enabled (under the pointer too), grey while it is not."""
    red, green, blue = game.screen.colour_at(game.screen.grab(), ACCOUNT_FACE)
    if blue > red + 50:
        return True
    if abs(blue - red) < 25:
        return False
    fail("the account button's face is neither blue nor grey: %s" % ((red, green, blue),))


def hall_of_fame_buttons(game, server):
    opened = os.path.join(game.work, "opened.txt")
    press_where(game, PAGE_BUTTON, "the hall of fame's page button")
    wait_for("the hall of fame's page opening", lambda: os.path.exists(opened))
    with open(opened) as file:
        if file.read() != server + "/cgi-bin/velm_hof.pl\n":
            fail("the desktop's handler was asked to open %r" % open(opened).read())
    if not account_enabled(game):
        fail("the account button is not enabled for a player without an account")
    press_where(game, ACCOUNT_BUTTON, "the account button")
    dialog = wait_for("the account dialog", lambda: windows_named("Account Creation"))[0]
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
    # The success message, then the game again, its account button greyed out.
    message = wait_for("the success message", lambda: [w for w in windows_named("Account Creation") if w != dialog])
    subprocess.run(["xdotool", "windowfocus", "--sync", message[0]], check=True)
    key("Return")
    wait_for("the game's main menu with the account button greyed out", lambda: not account_enabled(game))


def focused(window):
    focus = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    return focus.isdigit() and int(focus) == int(window, 16)


def hidden_and_back(game, window, manager, seconds):
    wait_for("the game's window taking the keyboard", lambda: focused(window), 10)
    key("F11")
    wait_for("the game leaving the screen and staying off it", lambda: not on_screen(window), 10)
    if manager != "none" and not iconic(window):
        fail("the game's window is off the screen but not iconified: the window manager cannot restore it")
    deadline = time.time() + seconds
    while time.time() < deadline:
        if on_screen(window):
            fail("the game came back by itself %.1f s after F11" % (seconds - deadline + time.time()))
        if not game.running():
            fail("the game ended while hidden")
        time.sleep(0.2)
    second = game.start()
    try:
        if second.wait(SETTLE_TIMEOUT) != 0:
            fail("the second start ended with %d" % second.returncode)
    except subprocess.TimeoutExpired:
        second.kill()
        fail("the second start did not end")
    wait_for("the game back on the screen after a second start", lambda: on_screen(window), 10)
    game.wait_for_main_menu()


def main():
    dist, work, manager, seconds = sys.argv[1:5]
    buttons = sys.argv[5:] == ["buttons"]
    screen = Screen()
    start_window_manager(manager)
    server = start_hall_of_fame()
    fresh_folder(work)
    browser = stand_in_browser(work)
    game = Game(dist, work, screen, environment={"VEL_HALL_OF_FAME": server, "no_proxy": "*", "NO_PROXY": "*",
                                                 "PATH": browser + os.pathsep + os.environ["PATH"]})
    try:
        game.wait_for_main_menu()
        window = wait_for("the game's window", lambda: windows_named("Velmorine"))[0]
        if buttons:
            hall_of_fame_buttons(game, server)
        hidden_and_back(game, window, manager, float(seconds))
        key("F12")
        status = game.process.wait(SETTLE_TIMEOUT)
    finally:
        if game.running():
            game.process.kill()
    game.ended_cleanly(status)
    if buttons:
        with open(game.registry) as file:
            registry = file.read()
        if '"VelmorineEMail"="%s"' % EMAIL not in registry or '"PutResults"=hex:01' not in registry:
            fail("the account is not stored, or results are not to be sent:\n" + registry)
    print("hidden by F11 for %s s under %s, brought back by a second start%s" %
          (seconds, manager, "; the hall-of-fame buttons work" if buttons else ""))


if __name__ == "__main__":
    main()
