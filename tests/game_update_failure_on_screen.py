#!/usr/bin/env python3
# The arcade's update page failing on a real screen, for a person to look at: under Xvfb with a window manager, the
# game full screen, the mouse driven through XTest as in game_arcade_screen_check.py. From the main menu to the
# arcade, then "Update arcade..." against the portal address the build wrote into "Arcade.dat"
# (http://127.0.0.1:8089/ by default): with no server there ("noserver"), a server that closes each connection as
# soon as it is made ("closed"), one that answers with an error status ("403", "503"), or one that redirects to plain
# http on another computer while the environment names a proxy that would fetch it ("elsewhere": the proxy must
# never be asked). The failure page is kept as update-failed-<how>.png in the work folder.
#   xvfb-run -a -s "-screen 0 1920x1080x24" python3 game_update_failure_on_screen.py <dist> <work> <how> [port]
import http.server
import os
import socket
import sys
import threading

from game_arcade_screen_check import ARCADE_BUTTON, ArcadeGame
from screen_game import Screen, fail, fresh_folder, save_png

UPDATE_ARCADE = (562, 119)  # "Update arcade..." on the front page, in game pixels
FAILURE_TEXT = (60, 95)  # the failure page's text, left of where the front page's featured picture stands


def update_failed(game):
    """The arcade's page with the update's failure: light text where the front page's featured picture begins."""
    screen = game.screen

    def shows(grab):
        left, top = FAILURE_TEXT
        text = sum(min(screen.colour_at(grab, (x, y))) > 180 for x in range(left, left + 160) for y in
                   range(top - 6, top + 7))
        return game.shows_arcade(screen, grab) and not game.on_front_page(grab) and text >= 10
    shows.__doc__ = update_failed.__doc__
    return shows


def close_every_connection(port):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(8)

    def serve():
        while True:
            connection, _ = listener.accept()
            connection.close()

    threading.Thread(target=serve, daemon=True).start()


# Answers every GET with the status and Location given, and records the paths it was asked for.
def answer_every_request(port, status, location=None):
    asked = []

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            asked.append(self.path)
            self.send_response(status)
            if location:
                self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()

        def log_message(self, *arguments):
            pass

    server = http.server.HTTPServer(("127.0.0.1", port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return asked


def main():
    dist, work, how = sys.argv[1:4]
    port = int(sys.argv[4]) if len(sys.argv) > 4 else 8089
    proxy_asked = None
    if how == "closed":
        close_every_connection(port)
    elif how in ("403", "503"):
        answer_every_request(port, int(how))
    elif how == "elsewhere":
        answer_every_request(port, 302, "http://update.portal.invalid/Update/Update.qxd")
        proxy_asked = answer_every_request(port + 1, 200)
        os.environ["http_proxy"] = "http://127.0.0.1:%d" % (port + 1)
    elif how != "noserver":
        fail("how: noserver, closed, 403, 503 or elsewhere")
    screen = Screen()
    fresh_folder(work)
    game = ArcadeGame(dist, work, screen)
    try:
        game.fiddle_while_loading()
        game.wait_for_main_menu()
        game.click(ARCADE_BUTTON, "the arcade's front page", game.on_front_page)
        page = game.click(UPDATE_ARCADE, "the update page's end", update_failed(game))
        save_png(os.path.join(work, "update-failed-%s.png" % how), screen.grab(whole=True))
    finally:
        game.process.kill()
    with open(os.path.join(work, "game.log"), errors="replace") as file:
        print(file.read(), end="")
    print("kept", os.path.join(work, "update-failed-%s.png" % how), "(%d rows)" % len(page))
    if proxy_asked:
        fail("the proxy was asked for %s" % proxy_asked)


if __name__ == "__main__":
    main()
