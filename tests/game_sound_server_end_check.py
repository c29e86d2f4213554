#!/usr/bin/env python3
# The sound server ended under the game. A pulseaudio of the check's own (a null sink, its socket in the work folder)
# is the game's output through SDL's pulseaudio driver, on an X server of the check's own under openbox; with the game
# in its main menu (the title music playing) or in play, the server ends by SIGTERM or by SIGKILL. The game must go on
# answering the mouse, say the loss once in its session log within the limit (seconds), and end at SIGTERM as a close
# ends it (exit status 0); the loss is said again neither by then nor on the terminal, as a start without a server
# says its own failure only in the log.
#   python3 game_sound_server_end_check.py <dist> <work> <size> <limit> <first display number> <ends> [<places>]
# (ends: SIGTERM, SIGKILL or both, joined by a comma; places: menu, play or both; both when not given)
import os
import signal
import socket
import subprocess
import sys
import time

from game_arcade_screen_check import ArcadeGame
from game_logout_check import ENDS, XServer, go_to, prepared
from screen_game import SETTLE_TIMEOUT, Screen, fail
from window_manager import start_window_manager

PLACES = ("menu", "play")
MENU_CORNER = (600, 20)  # a corner of the main menu, in game pixels
SOUND_DEVICE_LOST = "was lost while the game ran"


class SoundServer:
    """A pulseaudio of its own, as the user it is started by (root in CI, which pulseaudio allows with a warning),
    playing into a null sink; its clients are told its socket through PULSE_SERVER."""

    def __init__(self, work):
        folder = os.path.join(work, "pulse")
        os.makedirs(folder)
        self.socket = os.path.join(folder, "native")
        self.log = os.path.join(folder, "server.log")
        settings = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=folder, XDG_CONFIG_HOME=folder)
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
             "-L", "module-null-sink sink_name=check", "-L",
             "module-native-protocol-unix auth-anonymous=1 socket=" + self.socket, "-v",
             "--log-target=file:" + self.log], env=settings, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + SETTLE_TIMEOUT
        while not self.answers():
            if self.process.poll() is not None or time.time() > deadline:
                fail("the sound server did not start:\n" + self.said())
            time.sleep(0.1)

    def clients_environment(self):
        """The game's: SDL's pulseaudio driver on this server, the client's cookie, runtime and configuration folders
        beside the server's rather than the user's, and the title music played (with Debian's SoundFont)."""
        client = os.path.join(os.path.dirname(self.socket), "client")
        os.makedirs(client, mode=0o700, exist_ok=True)  # a runtime folder that is not there is passed over for /tmp
        return {"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": "unix:" + self.socket,
                "PULSE_COOKIE": os.path.join(client, "cookie"), "XDG_RUNTIME_DIR": client, "XDG_CONFIG_HOME": client,
                "VEL_SOUNDFONT": None}

    def answers(self):
        with socket.socket(socket.AF_UNIX) as probe:
            try:
                probe.connect(self.socket)
                return True
            except OSError:
                return False

    def said(self):
        try:
            with open(self.log, errors="replace") as file:
                return file.read()
        except OSError:
            return ""

    def plays_for_a_client(self):
        """Whether a client's stream plays on the server's sink."""
        return "Created input" in self.said()

    def end(self, how):
        self.process.send_signal(how)
        self.process.wait(10)


def answers_the_mouse(game, place):
    """The frames go on: in the main menu the cursor goes where the mouse takes it, in play the picture moves by
    itself."""
    if place == "menu":
        game.point_at(MENU_CORNER, "the cursor moved after the sound server's end")
        return
    before = game.screen.grab()
    game.until("the game's picture to change after the sound server's end", lambda: game.screen.grab() != before)


def session_log(game):
    with open(os.path.join(game.work, "Exception.log"), errors="replace") as file:
        return file.read()


def server_ends(dist, work, size, first, place, end, limit):
    how = "the sound server ended by %s with the game %s" % (end, {"menu": "in its main menu", "play": "in play"}[place])
    x_server = XServer(size, first)
    sound = None
    try:
        screen = Screen()
        prepared(work)
        start_window_manager("openbox", work)
        sound = SoundServer(work)
        game = ArcadeGame(dist, work, screen, environment=sound.clients_environment())
        try:
            game.wait_for_main_menu()
            go_to(game, place)
            game.until("the game's sound on the server", sound.plays_for_a_client)
            sound.end(ENDS[end])
            ended = time.monotonic()
            said = game.until("the loss said in the session log",
                              lambda: time.monotonic() if SOUND_DEVICE_LOST in session_log(game) else None)
            answers_the_mouse(game, place)
            game.process.send_signal(signal.SIGTERM)
            status, _ = game.ending(how)
        finally:
            if game.running():
                game.process.kill()
    finally:
        if sound and sound.process.poll() is None:
            sound.process.kill()
            sound.process.wait()
        x_server.process.kill()
        x_server.process.wait()
    log = session_log(game)
    if status != 0 or "END SESSION" not in log:
        fail("%s: the game did not end as at a close (exit status %s):\n%s" % (how, status, log))
    if log.count(SOUND_DEVICE_LOST) != 1 or "Sound device: " not in log:
        fail("%s: the loss is not said once in the session log:\n%s" % (how, log))
    with open(os.path.join(work, "game.log"), errors="replace") as file:
        printed = file.read()
    if SOUND_DEVICE_LOST in printed:
        fail("%s: the loss was printed on the terminal:\n%s" % (how, printed))
    if said - ended > limit:
        fail("%s: the loss was said %.2f s after the server's end, later than %s s" % (how, said - ended, limit))
    return said - ended


def main():
    dist, work, size, limit, first, ends = sys.argv[1:7]
    places = sys.argv[7].split(",") if len(sys.argv) > 7 else PLACES
    slowest = 0.0
    for place in places:
        for end in ends.split(","):
            folder = os.path.join(work, "%s-%s" % (place, end))
            slowest = max(slowest, server_ends(dist, folder, size, int(first), place, end, float(limit)))
    print("The sound server ended by %s with the game %s: the loss said once each time, at most %.2f s after the "
          "server's end" % (ends, " and ".join(places), slowest))


if __name__ == "__main__":
    main()
