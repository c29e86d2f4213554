#!/usr/bin/env python3
# The game installed as a system installs it (into a DESTDIR, prefix /usr) and started by two players, each with a
# home of their own and, where the check runs as root, a user id of their own: each runs the installed `velmorine`
# headless from a folder that is not the game's, and its files land in that player's XDG folders alone, while the
# installed tree stays byte for byte as installed. The installed `dobranth` finds the game; started by hand from another
# folder, the installed program says which folder it looked in. Then the install's manifest removes every installed
# file again.
#   python3 install_check.py <build tree> <work folder>
import hashlib
import os
import shutil
import subprocess
import sys

FRAMES = "120"
# The players: a name and the user id each runs as when the check runs as root.
PLAYERS = [("ana", 61001), ("bo", 61002)]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def install(build, root):
    env = dict(os.environ, DESTDIR=root)
    done = subprocess.run(["cmake", "--install", build, "--prefix", "/usr", "--component", "game"], env=env,
                          capture_output=True, text=True)
    if done.returncode != 0:
        fail("the install failed:\n" + done.stdout + done.stderr)
    with open(os.path.join(build, "install_manifest_game.txt")) as manifest:
        return manifest.read().split()


def tree_sums(folder):
    """Every file below the folder with its checksum, and every link with its target."""
    sums = {}
    for base, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(base, name)
            if os.path.islink(path):
                sums[path] = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                with open(path, "rb") as f:
                    sums[path] = hashlib.sha256(f.read()).hexdigest()
    return sums


def set_writable(folder, writable):
    for base, folders, files in os.walk(folder):
        for path in [base] + [os.path.join(base, name) for name in files]:
            if not os.path.islink(path):
                mode = os.stat(path).st_mode
                os.chmod(path, mode | 0o200 if writable else mode & ~0o222)


def player_home(work, name, uid):
    home = os.path.join(work, "home-" + name)
    runtime = os.path.join(work, "run-" + name)
    for folder in (home, runtime):
        os.makedirs(folder, mode=0o700)
        if os.geteuid() == 0:
            os.chown(folder, uid, uid)
    return home, runtime


def run_as(uid, home, runtime, command, cwd):
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": runtime, "VEL_HEADLESS": "1",
           "VEL_FRAMES": FRAMES, "LANG": "C.UTF-8"}
    if os.geteuid() == 0:
        command = ["setpriv", "--reuid=%d" % uid, "--regid=%d" % uid, "--clear-groups", "--"] + command
    return subprocess.run(command, env=env, cwd=cwd, capture_output=True, text=True, timeout=120)


def files_below(folder):
    """Every file and link below the folder."""
    return sorted(os.path.relpath(os.path.join(base, name), folder) for base, folders, names in os.walk(folder)
                  for name in names + [f for f in folders if os.path.islink(os.path.join(base, f))])


def check_player(work, root, name, uid):
    home, runtime = player_home(work, name, uid)
    done = run_as(uid, home, runtime, [root + "/usr/bin/velmorine"], "/")
    if done.returncode != 0:
        fail("%s's run ended with %d:\n%s%s" % (name, done.returncode, done.stdout, done.stderr))
    game = os.path.join(home, ".local/share/Velmorine/Game")
    log = os.path.join(home, ".local/state/Velmorine/Exception.log")
    expected = {
        "a working folder of links to the tree": os.path.islink(os.path.join(game, "RESOURCE")),
        "an own copy of the library's folder": os.path.isfile(os.path.join(game, "TollarineArcade/Arcade.dat"))
        and not os.path.islink(os.path.join(game, "TollarineArcade")),
        "the session log in the state folder": os.path.isfile(log) and os.path.getsize(log) > 0,
        "the settings in the config folder": os.path.isfile(os.path.join(home, ".config/Velmorine/registry.reg")),
    }
    for what, found in expected.items():
        if not found:
            fail("%s's run left no %s: %s" % (name, what, files_below(home)))
    if os.geteuid() == 0:
        foreign = [p for p in files_below(home) if os.lstat(os.path.join(home, p)).st_uid != uid]
        if foreign:
            fail("%s's home holds files of another user: %s" % (name, foreign))
    print("%s (uid %d): %d files under %s" % (name, uid, len(files_below(home)), home))
    for path in files_below(home):
        print("  " + path)
    return home, runtime


def check_language_chooser(root, home, runtime, uid):
    """The installed `dobranth` finds the game beside itself in the player's folder and shows its choice."""
    done = run_as(uid, home, runtime, [root + "/usr/bin/dobranth"], "/")
    output = done.stdout + done.stderr
    if done.returncode != 0 or 'Dialog "Language selection for Velmorine"' not in output or "not found" in output:
        fail("dobranth ended with %d:\n%s" % (done.returncode, output))
    print("dobranth showed the language choice")


def check_start_by_hand(work, tree, home, runtime, uid):
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)
    if os.geteuid() == 0:
        os.chown(elsewhere, uid, uid)
    done = run_as(uid, home, runtime, [tree + "/Velmorine"], elsewhere)
    told = "No RESOURCE folder in %s: " % elsewhere
    if done.returncode == 0 or told not in done.stderr or "velmorine command" not in done.stderr:
        fail("a start by hand from %s ended with %d and told:\n%s" % (elsewhere, done.returncode, done.stderr))
    with open(os.path.join(elsewhere, "Exception.log"), errors="replace") as log:
        if told not in log.read():
            fail("the session log of a start by hand does not name the folder")
    print("started by hand from %s: status %d, told: %s" % (elsewhere, done.returncode,
                                                              done.stderr.strip().splitlines()[0]))


def check_uninstall(build, root, installed):
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake", "VelUninstall.cmake")
    tree = next(p for p in installed if p.endswith("/Velmorine"))
    relative_tree = os.path.relpath(os.path.dirname(tree), "/usr")
    env = dict(os.environ, DESTDIR=root)
    done = subprocess.run(["cmake", "-D", "MANIFEST=" + os.path.join(build, "install_manifest_game.txt"),
                           "-D", "TREE=" + relative_tree, "-P", source], env=env, capture_output=True, text=True)
    left = [p for p in installed if os.path.lexists(root + p)]
    if done.returncode != 0 or left or os.path.exists(root + os.path.dirname(tree)):
        fail("the uninstall left %s:\n%s" % (left or os.path.dirname(tree), done.stdout + done.stderr))


def main():
    build, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if os.path.isdir(work):
        set_writable(work, True)  # a failed run's tree, left read-only
        shutil.rmtree(work)
    os.makedirs(work)
    os.chmod(work, 0o755)
    root = os.path.join(work, "root")
    installed = install(build, root)
    programs = [p for p in installed if p.endswith("/Velmorine")]
    if not programs or not any(p.endswith("/bin/velmorine") for p in installed):
        fail("the install put no game and no velmorine command: %s" % installed)
    tree = root + os.path.dirname(programs[0])
    print("installed %d files; the tree at %s" % (len(installed), tree))
    # Read-only to its players, as a system's tree is; root, which the bits do not stop, runs them as other users.
    set_writable(root, False)
    before = tree_sums(root)
    homes = [check_player(work, root, name, uid) for name, uid in PLAYERS]
    check_language_chooser(root, *homes[0], PLAYERS[0][1])
    check_start_by_hand(work, tree, *homes[0], PLAYERS[0][1])
    after = tree_sums(root)
    if before != after:
        changed = sorted(set(before.items()) ^ set(after.items()))
        fail("the installed tree changed: %s" % changed[:10])
    print("the installed tree's %d checksums are unchanged" % len(after))
    set_writable(root, True)
    check_uninstall(build, root, installed)
    shutil.rmtree(work)
    print("PASS")


main()
