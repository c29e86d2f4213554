#!/usr/bin/env python3
"""What the game costs at rest, scene by scene, on the X screen this runs on (scripts/idle-cpu.sh starts it under
xvfb-run): Velmorine full screen, driven through the X server as a player drives it (tests/screen_game.py), in its
main menu, on the arcade's front page and in a level paused. In each scene the cursor is put aside and the game left
alone to settle; then its CPU time (user and system, all threads, from /proc/<pid>/stat) is taken over a span and
printed as a share of one core, with the main thread's share beside it. While the game's music plays, FluidSynth's
own player (the fluidsynth program) plays the same tune with the same SoundFont beside it, through the same kind of
sound device with buffers of the game's size, and its share over the same span is printed beside the game's: the
music's yardstick. With a strace pass asked for, the game's system calls a second at rest follow each scene's line.
  python3 idle_scenes.py <dist> <work> <window manager or none> <settle s> <span s> [shots folder] [strace]"""
import os
import shutil
import signal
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
# Where the game looks for its General MIDI SoundFont when VEL_SOUNDFONT is not set, in its order.
SOUNDFONTS = ("/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
              "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2")
# The title music, played over and over by the yardstick for the whole run; the game's sound buffer in frames.
TITLE_TURNS = 40
DEVICE_FRAMES = 512


def cpu_ticks(stat_path):
    """User and system time in clock ticks: fields 14 and 15 of a stat file, counted after the name's bracket."""
    with open(stat_path) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def game_soundfont():
    """The SoundFont the game plays its music with, or None when it plays none."""
    chosen = os.environ.get("VEL_SOUNDFONT")
    if chosen is not None:
        return chosen or None
    return next((path for path in SOUNDFONTS if os.path.exists(path)), None)


def start_yardstick(dist):
    """FluidSynth's own player playing the title music over and over, or None without music or without the program."""
    soundfont, program = game_soundfont(), shutil.which("fluidsynth")
    if not soundfont or not program:
        return None
    title = os.path.join(dist, "RESOURCE", "MUSIC", "Title.mid")
    return subprocess.Popen([program, "-q", "-i", "-n", "-a", "sdl2", "-z", str(DEVICE_FRAMES), "-r", "44100",
                             "-g", "0.4", soundfont] + [title] * TITLE_TURNS,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def calls_a_second(pids, span):
    """For each process, the system calls of all its threads over the same `span` seconds, per second, the most
    frequent first."""
    tracers = [subprocess.Popen(["strace", "-c", "-f", "-q", "-p", str(pid)], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True) for pid in pids]
    time.sleep(span)
    for tracer in tracers:
        tracer.send_signal(signal.SIGINT)
    results = []
    for tracer in tracers:
        counts = []
        for line in tracer.communicate(timeout=10)[1].splitlines():
            fields = line.split()
            if len(fields) >= 5 and fields[0][0].isdigit() and fields[3].isdigit() and fields[-1] != "total":
                counts.append((int(fields[3]) / span, fields[-1]))
        results.append(sorted(counts, reverse=True))
    return results


def calls_text(counts):
    return "%.0f (%s)" % (sum(n for n, _ in counts), ", ".join("%s %.0f" % (call, n) for n, call in counts[:8]))


class Measure:
    def __init__(self, game, settle, span, shots, yardstick, strace):
        self.game, self.settle, self.span, self.shots = game, settle, span, shots
        self.yardstick, self.strace = yardstick, strace

    def scene(self, name):
        time.sleep(self.settle)
        if not self.game.running():
            fail("the game ended before %s was measured" % name)
        pid = self.game.process.pid
        files = ["/proc/%d/stat" % pid, "/proc/%d/task/%d/stat" % (pid, pid)]
        if self.yardstick:
            if self.yardstick.poll() is not None:
                fail("FluidSynth's player ended before %s was measured" % name)
            files.append("/proc/%d/stat" % self.yardstick.pid)
        before = [cpu_ticks(path) for path in files]
        time.sleep(self.span)
        after = [cpu_ticks(path) for path in files]
        shares = [100.0 * (a - b) / os.sysconf("SC_CLK_TCK") / self.span for a, b in zip(after, before)]
        beside = "; FluidSynth's player %.2f%%" % shares[2] if self.yardstick else ""
        print("%-21s %4.2f%% of a core (main thread %.2f%%%s) over %d s" % (name + ":", shares[0], shares[1], beside,
                                                                          self.span), flush=True)
        if self.strace:
            counts = calls_a_second([pid] + ([self.yardstick.pid] if self.yardstick else []), self.span)
            print("    system calls a second: %s" % calls_text(counts[0]), flush=True)
            if self.yardstick:
                print("    FluidSynth's player:   %s" % calls_text(counts[1]), flush=True)
        if self.shots:
            save_png(os.path.join(self.shots, name.replace(" ", "-").replace("'", "") + ".png"),
                     self.game.screen.grab(whole=True))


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
    strace = len(sys.argv) > 7 and sys.argv[7] == "strace"
    if shots:
        os.makedirs(shots, exist_ok=True)
    screen = Screen()
    start_window_manager(manager)
    fresh_folder(work)
    # The music plays as a player hears it (Debian's SoundFont, or the one VEL_SOUNDFONT names; set empty, none
    # plays); the library's install folder is the run's own.
    game = ArcadeGame(dist, work, screen, environment={"VEL_SOUNDFONT": os.environ.get("VEL_SOUNDFONT"),
                                                       "VEL_PROGRAM_FILES_DIR": os.path.join(work, "program-files")})
    yardstick = start_yardstick(dist)
    measure = Measure(game, settle, span, shots, yardstick, strace)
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
        if yardstick and yardstick.poll() is None:
            yardstick.kill()


if __name__ == "__main__":
    main()
