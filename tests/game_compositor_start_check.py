#!/usr/bin/env python3
# The game started on a Wayland desktop other than sway's, headless with XWayland, run as nobody in a /tmp and a
# network of the check's own (tests/wayland_desktop.py): weston or GNOME's mutter. Neither offers a virtual keyboard
# or pointer to drive the game with, so the check asks what can be seen from outside: the game's window on XWayland's
# screen, full screen, and SIGTERM then a close that saves (exit status 0, the session log's end).
#   python3 game_compositor_start_check.py <dist> <work> <weston|mutter>
import glob
import os
import shutil
import signal
import subprocess
import sys

from screen_game import DECLINED_ACCOUNT, SETTLE_TIMEOUT, copy_program, fail, fresh_folder
from wayland_desktop import UNPRIVILEGED, own_tmp, wait_for

SIZE = (1024, 768)
SOCKET = "wayland-xw-other"
RUNTIME = "/tmp/wayland-xw-runtime"


def compositor_command(kind):
    if kind == "weston":
        return ["weston", "--backend=headless-backend.so", "--xwayland", "--width=%d" % SIZE[0],
                "--height=%d" % SIZE[1], "--socket=" + SOCKET]
    # mutter asks for a session bus, which a bus of its own gives.
    return ["dbus-run-session", "--", "mutter", "--headless", "--wayland", "--virtual-monitor", "%dx%d" % SIZE,
            "--wayland-display", SOCKET]


def x_environment(kind, environment):
    """XWayland's display (the first, :0, in the check's own /tmp); mutter's XWayland asks for its key besides."""
    settings = dict(environment, DISPLAY=":0")
    wait_for("XWayland's display", lambda: os.path.exists("/tmp/.X11-unix/X0"))
    if kind == "mutter":
        settings["XAUTHORITY"] = wait_for("mutter's key to XWayland",
                                          lambda: glob.glob(os.path.join(RUNTIME, ".mutter-Xwaylandauth.*")))[0]
    return settings


def full_screen(environment):
    tree = subprocess.run(["xwininfo", "-root", "-tree"], env=environment, capture_output=True, text=True).stdout
    return [line for line in tree.splitlines() if '"Velmorine"' in line and "%dx%d+" % SIZE in line]


def main():
    dist, work, kind = sys.argv[1:4]
    own_tmp()
    fresh_folder(work)
    os.makedirs("/tmp/.X11-unix", mode=0o1777)  # weston makes no folder for XWayland's sockets
    os.chmod("/tmp/.X11-unix", 0o1777)
    os.makedirs(RUNTIME, mode=0o700)
    os.chown(RUNTIME, 65534, 65534)
    desktop = {name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
    desktop.update(XDG_RUNTIME_DIR=RUNTIME, HOME=RUNTIME)
    with open(os.path.join(work, "compositor.log"), "w") as log:
        compositor = subprocess.Popen(UNPRIVILEGED + compositor_command(kind), env=desktop, stdout=log,
                                      stderr=subprocess.STDOUT, start_new_session=True)
    game = None
    try:
        wait_for("%s's socket" % kind, lambda: os.path.exists(os.path.join(RUNTIME, SOCKET)))
        x = x_environment(kind, desktop)
        subprocess.run(UNPRIVILEGED + ["xhost", "+si:localuser:root"], env=x, check=True, stdout=subprocess.DEVNULL)
        copy_program(dist, work)
        registry = os.path.join(work, "registry.reg")
        with open(registry, "w") as file:
            file.write(DECLINED_ACCOUNT)
        own = "/tmp/wayland-xw-runtime-%d" % os.getuid()
        os.makedirs(own, mode=0o700)
        settings = dict(x, XDG_RUNTIME_DIR=own, WAYLAND_DISPLAY=os.path.join(RUNTIME, SOCKET), VEL_HEADLESS="0",
                        VEL_REGISTRY_FILE=registry, VEL_INSTANCE_DIR=work, VEL_SOUNDFONT="", HOME=os.environ["HOME"])
        with open(os.path.join(work, "game.log"), "w") as log:
            game = subprocess.Popen([os.path.join(work, "program", "Velmorine")], cwd=work, env=settings, stdout=log,
                                    stderr=subprocess.STDOUT)
        wait_for("the game's window full screen on %s" % kind, lambda: game.poll() is None and full_screen(x))
        game.send_signal(signal.SIGTERM)
        status = game.wait(SETTLE_TIMEOUT)
        with open(os.path.join(work, "Exception.log"), errors="replace") as file:
            if status != 0 or "END SESSION" not in file.read():
                fail("SIGTERM on %s was no close: exit status %d" % (kind, status))
    finally:
        if game and game.poll() is None:
            game.kill()
        compositor.kill()
        compositor.wait()
        try:
            os.killpg(compositor.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        shutil.rmtree(RUNTIME, ignore_errors=True)
    print("the game started full screen on %s with XWayland and ended as a close at SIGTERM" % kind)


if __name__ == "__main__":
    main()
