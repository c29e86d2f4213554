# The game stays a desktop program while the hall of fame keeps it waiting, and a desktop's quit ends it wherever it
# is: each way is run from a folder of its own against a loopback server of this script that takes a request and never
# answers it.
#   post          a player loses his frontier mission (a players file made here), and the score post hangs: frames
#                 go on being drawn ("Sending results..." stays), F12 ends the game, and the players file holds the
#                 player's progress;
#   post-close    the same, ended by a close of the game's window;
#   account-close the account dialog of a first start sends its request, which hangs, and the game's window is
#                 closed: the game ends, the question stays open for the next start, the settings are saved;
#   account-term  the same, ended by SIGTERM;
#   menu-term     SIGTERM in the main menu of a headless run: the game saves and ends;
#   screen-term   on a display (under Xvfb): SIGTERM while the account dialog is on the screen.
# Every way must end the game within the limit (seconds) after the request (or the signal), with exit status 0 and
# the session log closed.
# python3 game_online_wait_check.py <way> <dist> <work> <limit>
import os
import signal
import socket
import subprocess
import sys
import threading
import time

import game_campaign_check as campaign

# The player of the fixture has won the first mission; the second, played without a shot, ends in game over this
# many frames after its start, and the score post begins 5 seconds (250 frames) later.
POST_BEGINS = 1801
ACCOUNT_ANSWERS = "type 1001 Ann;type 1003 Lee;type 1004 ann@example.org;click 1"
START_TIMEOUT = 120  # seconds; the sanitizer build plays slowly


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


class SilentServer:
    """Takes every connection and its request, then says nothing and keeps the connection open."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.address = "http://127.0.0.1:%d/" % self.listener.getsockname()[1]
        self.requests = []  # (when it came, its first line)
        self.connections = []
        self.arrived = threading.Event()
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.listener.accept()
            head = b""
            while b"\r\n\r\n" not in head:
                piece = connection.recv(4096)
                if not piece:
                    break
                head += piece
            self.connections.append(connection)
            self.requests.append((time.monotonic(), head.split(b"\r\n")[0].decode("latin-1")))
            self.arrived.set()


def registry_values(work):
    path = os.path.join(work, "registry.reg")
    return open(path, encoding="utf-8", errors="replace").read() if os.path.exists(path) else ""


def start_game(work, server, script=None, frames=100000, shots=(), answers=None, display=False):
    environment = dict(os.environ, VEL_FRAMES=str(frames), VEL_SHOTS=os.path.join(work, "shots"),
                       VEL_SHOT_AT=",".join(map(str, shots)), VEL_SOUNDFONT="", VEL_INSTANCE_DIR=work,
                       VEL_REGISTRY_FILE=os.path.join(work, "registry.reg"),
                       VEL_PROGRAM_FILES_DIR=os.path.join(work, "shared"), no_proxy="*", NO_PROXY="*",
                       VEL_HALL_OF_FAME=server.address)
    environment["VEL_HEADLESS"] = "0" if display else "1"
    for proxy in ("http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
        environment.pop(proxy, None)
    if script:
        path = os.path.join(work, "play.script")
        with open(path, "w") as file:
            file.write(script.text())
        environment["VEL_SCRIPT"] = path
    if answers:
        environment["VEL_ANSWERS"] = answers
    return subprocess.Popen([os.path.join(work, "program", "Velmorine")], cwd=work, env=environment,
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "stderr.txt"), "w"))


def wait_for(condition, what, game, timeout=START_TIMEOUT):
    deadline = time.monotonic() + timeout
    while not condition():
        if game.poll() is not None:
            fail("the game ended (%d) before %s" % (game.returncode, what))
        if time.monotonic() > deadline:
            game.kill()
            fail("no %s within %d seconds" % (what, timeout))
        time.sleep(0.01)


def ended_within(game, since, limit, how):
    """Waits for the game's end; fails unless it came within limit seconds of since, with status 0 and the session
    log closed."""
    try:
        game.wait(30)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
        fail("the game was still running 30 seconds after %s" % how)
    took = time.monotonic() - since
    print("the game ended %.2f s after %s" % (took, how))
    if took > limit:
        fail("the game took %.2f s to end after %s, more than %s" % (took, how, limit))
    if game.returncode != 0:
        fail("the game ended with %d after %s" % (game.returncode, how))


def log_of(work):
    log = open(os.path.join(work, "Exception.log"), errors="replace").read()
    log = log[log.rfind("BEGIN SESSION"):]
    if "END SESSION" not in log:
        fail("the session log was not closed:\n" + log)
    return log


def prepare(dist, work, known_email):
    campaign.prepare(dist, work)
    if not known_email:
        os.remove(os.path.join(work, "registry.reg"))


def stuck_post(dist, work, limit, close):
    prepare(dist, work, known_email=True)
    progress = {"Player 1": [], campaign.PLAYER: [(campaign.CAMPAIGN, 1000, 1, 3)]}
    with open(os.path.join(work, "Players.cdf"), "wb") as file:
        file.write(campaign.players_file({0: ("Player 1", []), 2: (campaign.PLAYER, progress[campaign.PLAYER])}))
    script, start = campaign.second_run_script(2)
    posting = start + POST_BEGINS
    shots = [posting + 50, posting + 100]
    if close:
        script.add(posting + 150, "close")
        how = "a close of the game's window during the score post"
    else:
        script.add(posting + 150, "key down VK_F12")
        script.add(posting + 151, "key up VK_F12")
        how = "F12 during the score post"
    server = SilentServer()
    game = start_game(work, server, script, shots=shots)
    wait_for(server.arrived.is_set, "score post", game)
    ended_within(game, server.requests[0][0], limit, how)
    if not server.requests[0][1].startswith("GET /cgi-bin/velm_hof_add.pl?"):
        fail("the server got %s, not the score post" % server.requests[0][1])
    # The frames drawn while the server held the post: the level goes on behind "Sending results...".
    campaign.check_screens(work, shots)
    log = log_of(work)
    if "GO 2 " not in log or "Results not sent" in log:
        fail("the log does not hold the game over alone:\n" + log)
    if campaign.players(work) != progress:
        fail("the players file does not hold the player's progress: %s" % campaign.players(work))


def stuck_account(dist, work, limit, close):
    prepare(dist, work, known_email=False)
    server = SilentServer()
    script = campaign.Script(["10 close"]) if close else None
    game = start_game(work, server, script, answers=ACCOUNT_ANSWERS)
    wait_for(server.arrived.is_set, "account request", game)
    if close:
        how = "a close of the game's window during the account request"
    else:
        time.sleep(0.3)
        game.send_signal(signal.SIGTERM)
        how = "SIGTERM during the account request"
    ended_within(game, server.requests[0][0], limit, how)
    if not server.requests[0][1].startswith("GET /cgi-bin/serv_reg.pl?"):
        fail("the server got %s, not the account request" % server.requests[0][1])
    check_unanswered_and_saved(work)


def check_unanswered_and_saved(work):
    """The account question stays open for the next start, and the settings were written as at any quit."""
    log = log_of(work)
    if "Account not created" in log:
        fail("an abandoned request was logged as failed:\n" + log)
    values = registry_values(work)
    if "VelmorineEMail" in values:
        fail("a quit was taken for an answer to the account question:\n" + values)
    if '"Sound Enable"' not in values:
        fail("the settings were not saved:\n" + values)


def menu_term(dist, work, limit):
    prepare(dist, work, known_email=True)
    server = SilentServer()
    game = start_game(work, server, shots=[300])
    wait_for(lambda: os.path.exists(os.path.join(work, "shots", "shot-300.png")), "main menu", game)
    time.sleep(0.3)
    game.send_signal(signal.SIGTERM)
    ended_within(game, time.monotonic(), limit, "SIGTERM in the main menu")
    log_of(work)
    if campaign.players(work) != {"Player 1": []}:
        fail("the players file was not saved: %s" % campaign.players(work))
    if '"Sound Enable"' not in registry_values(work):
        fail("the settings were not saved")


def screen_term(dist, work, limit):
    prepare(dist, work, known_email=False)
    server = SilentServer()
    game = start_game(work, server, display=True)
    # The dialog writes its picture once it is on the screen.
    wait_for(lambda: os.path.exists(os.path.join(work, "shots", "dialog-1.png")), "account dialog", game)
    game.send_signal(signal.SIGTERM)
    ended_within(game, time.monotonic(), limit, "SIGTERM with the account dialog on the screen")
    check_unanswered_and_saved(work)


def main():
    way, dist, work, limit = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    ways = {
        "post": lambda: stuck_post(dist, work, limit, close=False),
        "post-close": lambda: stuck_post(dist, work, limit, close=True),
        "account-close": lambda: stuck_account(dist, work, limit, close=True),
        "account-term": lambda: stuck_account(dist, work, limit, close=False),
        "menu-term": lambda: menu_term(dist, work, limit),
        "screen-term": lambda: screen_term(dist, work, limit),
    }
    ways[way]()


main()
