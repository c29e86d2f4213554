#!/usr/bin/env python3
# The menu library leaves a frame undrawn only where drawing it could not change the picture: the same scripted
# session through the arcade (tests/game_arcade_frames.script: its front page, the game list and its filters, keys
# that move the list past its rows, clicks, a held scroll arrow, hovers, a game's page, a second entry) is run
# headless twice, once with every frame of the library drawn (VEL_DRAW_EVERY_FRAME=1) and once as a player runs it,
# each noting a hash of the game's picture after every frame (VEL_FRAME_LOG). Every frame's picture must be the
# same in both. (The update page is left out: its transfer's status comes from a worker thread at frames that no
# script fixes, and it names a handle's address.)
#   python3 game_arcade_frames_check.py <dist> <work> <script>
import os
import subprocess
import sys

from screen_game import copy_program, fail, fresh_folder


def run(dist, work, script, frames, every_frame):
    """One headless run in a work folder of its own; the hashes of its frames, in frame order."""
    fresh_folder(work)
    copy_program(dist, work)
    log = os.path.join(work, "frames.log")
    environment = dict(os.environ, VEL_HEADLESS="1", VEL_FRAMES=str(frames), VEL_SCRIPT=script,
                       VEL_INSTANCE_DIR=work, VEL_REGISTRY_FILE=os.path.join(work, "registry.reg"),
                       VEL_PROGRAM_FILES_DIR=os.path.join(work, "shared"), VEL_FRAME_LOG=log,
                       VEL_DRAW_EVERY_FRAME="1" if every_frame else "0")
    with open(os.path.join(work, "game.log"), "w") as output:
        status = subprocess.run([os.path.join(work, "program", "Velmorine")], cwd=work, env=environment,
                                stdout=output, stderr=subprocess.STDOUT).returncode
    if status != 0:
        fail("the run in %s ended with %d" % (work, status))
    with open(os.path.join(work, "Exception.log"), errors="replace") as file:
        text = file.read()
    if "END SESSION" not in text or "throw exception" in text or "Fatal" in text:
        fail("the run in %s did not end cleanly:\n%s" % (work, text))
    with open(log) as file:
        return [line.split() for line in file if line.strip()]


def last_frame(script):
    """The last frame the script names."""
    with open(script) as file:
        return max(int(line.split()[0]) for line in file if line.strip() and not line.startswith("#"))


def main():
    dist, work, script = (os.path.abspath(argument) for argument in sys.argv[1:4])
    frames = last_frame(script) + 60
    drawn = run(dist, os.path.join(work, "every-frame"), script, frames, True)
    undrawn = run(dist, os.path.join(work, "as-played"), script, frames, False)
    if len(drawn) != len(undrawn) or len(drawn) < frames - 1:
        fail("the runs noted %d and %d frames of %d" % (len(drawn), len(undrawn), frames))
    differing = [a[0] for a, b in zip(drawn, undrawn) if a != b]
    if differing:
        fail("%d of %d frames differ from those with every frame drawn, the first at frame %s (frames %s)" %
             (len(differing), len(drawn), differing[0], ", ".join(differing[:12])))
    print("%d frames, each the same picture with every frame drawn and with frames left undrawn" % len(drawn))


if __name__ == "__main__":
    main()
