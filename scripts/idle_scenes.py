#!/usr/bin/env python3
"""What the game costs at rest, scene by scene, on the X screen this runs on (scripts/idle-cpu.sh starts it under
xvfb-run): Velmorine full screen, driven through the X server as a player drives it (tests/screen_game.py), in its
main menu, on the arcade's front page and in a level paused. In each scene the cursor is put aside and the game left
alone to settle; then its CPU time (user and system, all threads, from /proc/<pid>/stat) is taken over a span and
printed as a share of one core, with the main thread's share beside it. With a folder for system calls, strace then
counts the calls of all the game's threads over the span and their rate a second is printed, the most frequent
first (strace -c, its table kept in that folder).
  python3 idle_scenes.py <dist> <work> <window manager or none> <settle s> <span s> [shots folder] [calls folder]"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from game_arcade_screen_check import ARCADE_BUTTON, EMPTY_CORNER, RETURN, ArcadeGame  # noqa: E402
from screen_game import Screen, fail, fresh_folder, key, save_png, start_window_manager  # noqa: E402

# Places in game pixels: the main menu's play button, the players form's play button (its first player and the
# demo campaign are chosen from the start), the first mission's button.
PLAY_BUTTON = (320, 147)
PLAYERS_PLAY = (520, 435)
FIRST_MISSION = (320, 177)
# A player's name box blinks its caret, and a level moves: those screens never hold still, so the way to the level
# is clicked with pauses rather than waits for a still screen.
BLIND_PAUSE = 1.5


def cpu_ticks(stat_path):
    """User and system time in clock ticks: fields 14 and 15 of a stat file, counted after the name's bracket."""
    with open(stat_path) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def system_call_counts(table):
    """The calls of an strace -c table, by name."""
    counts = {}
    for line in table.splitlines():
        fields = line.split()
        if len(fields) >= 5 and re.fullmatch(r"[0-9.]+", fields[0]) and fields[-1] != "total":
            counts[fields[-1]] = int(fields[3])
    return counts


class Measure:
    def __init__(self, game, settle, span, shots, calls):
        self.game, self.settle, self.span, self.shots, self.calls = game, settle, span, shots, calls

    def scene(self, name):
        time.sleep(self.settle)
        if not self.game.running():
            fail("the game ended before %s was measured" % name)
        pid = self.game.process.pid
        files = ("/proc/%d/stat" % pid, "/proc/%d/task/%d/stat" % (pid, pid))
        before = [cpu_ticks(path) for path in files]
        time.sleep(self.span)
        after = [cpu_ticks(path) for path in files]
        whole, main = (100.0 * (a - b) / os.sysconf("SC_CLK_TCK") / self.span for a, b in zip(after, before))
        print("%-21s %4.1f%% of a core (main thread %.1f%%) over %d s" % (name + ":", whole, main, self.span),
              flush=True)
        file_name = name.replace(" ", "-").replace("'", "")
        if self.shots:
            save_png(os.path.join(self.shots, file_name + ".png"), self.game.screen.grab(whole=True))
        if self.calls:
            self.count_calls(pid, name, os.path.join(self.calls, file_name + ".txt"))

    def count_calls(self, pid, name, table):
        """strace attached for the span (after the CPU time's, so it does not weigh on it)."""
        tracer = subprocess.Popen(["strace", "-c", "-f", "-p", str(pid), "-o", table], stderr=subprocess.DEVNULL)
        time.sleep(self.span)
        tracer.send_signal(2)
        tracer.wait()
        with open(table) as file:
            counts = system_call_counts(file.read())
        rates = sorted(((count / self.span, call) for call, count in counts.items()), reverse=True)
        print("%-21s %5.0f system calls a second: %s" % (name + ":", sum(rate for rate, _ in rates),
                                                          ", ".join("%s %.1f" % (call, rate) for rate, call in rates)),
              flush=True)


def click_without_waiting(game, place):
    game.go(*game.screen.to_screen(place))
    game.at = place
    time.sleep(0.3)
    game.screen.press(True)
    time.sleep(0.1)
    game.screen.press(False)
    time.sleep(BLIND_PAUSE)


def main():
    dist, work, manager = sys.argv[1:4]
    settle, span = float(sys.argv[4]), int(sys.argv[5])
    shots = sys.argv[6] if len(sys.argv) > 6 and sys.argv[6] else None
    calls = sys.argv[7] if len(sys.argv) > 7 and sys.argv[7] else None
    for folder in (shots, calls):
        if folder:
            os.makedirs(folder, exist_ok=True)
    screen = Screen()
    start_window_manager(manager)
    fresh_folder(work)
    # The music plays as a player hears it (Debian's SoundFont, or the one VEL_SOUNDFONT names; set empty, none
    # plays); the library's install folder is the run's own.
    game = ArcadeGame(dist, work, screen, environment={"VEL_SOUNDFONT": os.environ.get("VEL_SOUNDFONT"),
                                                       "VEL_PROGRAM_FILES_DIR": os.path.join(work, "program-files")})
    measure = Measure(game, settle, span, shots, calls)
    try:
        game.fiddle_while_loading()
        game.wait_for_main_menu()
        game.point_at(EMPTY_CORNER, "the main menu with the cursor in a corner")
        measure.scene("main menu")
        front = game.click(ARCADE_BUTTON, "the arcade's front page", game.on_front_page)
        game.point_at(EMPTY_CORNER, "the arcade's cursor in a corner", game.cursor_shown_at(EMPTY_CORNER, front))
        measure.scene("arcade's front page")
        game.click(RETURN, "the main menu after the arcade", game.off_arcade)
        click_without_waiting(game, PLAY_BUTTON)
        click_without_waiting(game, PLAYERS_PLAY)
        click_without_waiting(game, FIRST_MISSION)
        moving = screen.grab()
        time.sleep(0.2)
        if screen.grab() == moving:
            fail("the level did not start")
        key("Pause")
        game.settled("the level paused")
        measure.scene("pause")
    finally:
        if game.running():
            game.process.kill()


if __name__ == "__main__":
    main()
