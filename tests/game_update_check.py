# Runs the game headless into the menu library's arcade, whose "Update arcade..." page fetches "Update/Update.qxd"
# from a loopback server of this script; the game then swaps the update in and enters the arcade again
# (tests/game_update.script, game_update_failed.script). The update holds "Arcade.upd": a newer version record, one
# picture changed and a copy of the library file, packed with the library's own writer (pack_stored_zip).
#   swapped:  the installed "Arcade.dat" is the newer one afterwards, with the changed picture.
#   damaged:  the server closes the first connection without a reply: the arcade shows its "LastUpdateFailed" page
#             (shot-1300.png), and the player goes back to the arcade and updates again; the update's library file is
#             damaged, so the game refuses it before the swap: the old files stay and the arcade shows its
#             "LastUpdateFailed" page again (shot-5550.png).
#   noserver: run by hand, for a look at the page: nothing listens at the portal's address, so both updates end on
#             the "LastUpdateFailed" page (shot-1300.png, shot-5550.png).
#   quit:     the update's library file hangs while it loads (tests/fakes/hanging_menu_library.cpp), and the desktop
#             asks the game to quit 1 s into its trial load: once, then, in a second run on what the first left, four
#             times 1 s apart. Each time the game ends within the limit (seconds) after the first SIGTERM, with its
#             settings saved, the update refused and the old files in place, and the trial program gone.
#   noroom:   the program folder on a disk of its own (a tmpfs) with 0.5, 1 and 2 MB of room beside its files, too
#             little for the download, with game_update_failed.script: both updates end on the "LastUpdateFailed"
#             page (shot-1300.png, shot-5550.png), the old files stay, and each run says in the session log and on the
#             terminal which file of the program folder had no room.
#   readonly: the library folder turns read-only (a read-only bind mount) once the update's library file has loaded
#             on trial, as the game unloads the library for the swap: the update is refused in words and the old
#             files stay; the best of two such runs takes at most 1.5 times the best of two runs of the same update
#             with room. Both without music: the game's main menu, where a run whose library cannot start again in
#             that folder goes, plays its music, which the arcade of the run with room does not. Prints the figures.
# Every run leaves nothing of the update behind in the library's folder. The kinds noroom and readonly mount in a
# mount namespace of their own (as root, or as the user mapped to root where the system lets users make one).
# python3 game_update_check.py <swapped|damaged|noserver|quit|noroom|readonly> <dist> <work> <script> <make_arcade_dat>
#                              <staged> <pack_stored_zip> [<hanging library> <limit>]
import functools
import http.server
import io
import os
import shutil
import signal
import subprocess
import sys
import threading
import time
import zipfile

KIND, DIST, WORK, SCRIPT, MAKE_ARCADE_DAT, STAGED, PACK = sys.argv[1:8]
if KIND in ("noroom", "readonly") and os.environ.get("VEL_OWN_MOUNTS") != "1":
    # The mounts of the run go with its namespace, however it ends.
    unshare = ["unshare", "--mount"] if os.geteuid() == 0 else ["unshare", "--map-root-user", "--mount"]
    os.execvpe(unshare[0], unshare + [sys.executable] + sys.argv, dict(os.environ, VEL_OWN_MOUNTS="1"))
HANGING, QUIT_LIMIT = (sys.argv[8], float(sys.argv[9])) if KIND == "quit" else (None, None)
# The main menu, the front page, the arcade entered again after the update (or its failure) and the main menu. The
# download runs beside the frames, which come faster than it, so no shot is taken while it runs.
SHOTS = [255, 295, 5550, 5700] if KIND == "swapped" else [255, 295, 1300, 5550, 5700]
VERSION_MEMBER = "Resources/Arcade.version.txt"
CHANGED_PICTURE = "Resources/Referral_Background.tga"
LIBRARY_FILE = "TollarineArcade.so"


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def members(path):
    """The members of a library archive, whose end record may be marked "QX" in place of "PK"."""
    data = bytearray(open(path, "rb").read())
    end = max(data.rfind(b"QX\x05\x06"), data.rfind(b"PK\x05\x06"))
    data[end:end + 2] = b"PK"
    with zipfile.ZipFile(io.BytesIO(bytes(data))) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist()}


def picture_like(tga):
    """A run-length packed 32-bit picture of the size of the given one: bands of 128 pixels, two shades of purple
    darkening downwards."""
    width = tga[12] | tga[13] << 8
    height = tga[14] | tga[15] << 8
    header = bytes([0, 0, 10] + [0] * 9) + tga[12:16] + bytes([32, 8])
    rows = bytearray()
    for y in range(height):
        shade = 40 + 80 * y // height
        for x in range(0, width, 128):
            run = min(128, width - x)
            light = 30 if (x // 128 + y // 128) % 2 else 0
            rows += bytes([0x80 | (run - 1), shade + light, 20 + light, shade // 2 + light, 255])
    return header + bytes(rows)


def pack(archive, entries):
    args = [PACK, archive]
    for name, path in entries:
        args += [name, path]
    subprocess.run(args, check=True)


class Server(http.server.ThreadingHTTPServer):
    requests = []


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def do_GET(self):
        Server.requests.append(self.path)
        if KIND == "damaged" and len(Server.requests) == 1:
            self.close_connection = True  # no reply at all
            return
        super().do_GET()


shutil.rmtree(WORK, ignore_errors=True)
program = os.path.join(WORK, "program")
library = os.path.join(program, "TollarineArcade")
served = os.path.join(WORK, "server")
making = os.path.join(WORK, "making")
for folder in (program, os.path.join(served, "Update"), making):
    os.makedirs(folder)
os.symlink(os.path.join(DIST, "RESOURCE"), os.path.join(WORK, "RESOURCE"))
# The programs without their debugging sections: the library file is copied several times over by the update. The
# game loads a library file that an update brings on trial in the program beside it.
shutil.copytree(os.path.join(DIST, "TollarineArcade"), library, ignore=shutil.ignore_patterns(LIBRARY_FILE))
for name in ("Velmorine", "VelmorineLibraryTrial", "libplatform.so", os.path.join("TollarineArcade", LIBRARY_FILE)):
    subprocess.run(["strip", "--strip-debug", "-o", os.path.join(program, name), os.path.join(DIST, name)], check=True)

server = Server(("127.0.0.1", 0), functools.partial(Handler, directory=served))
if KIND == "noserver":
    server.server_close()  # its port stays free: nothing answers there
else:
    threading.Thread(target=server.serve_forever, daemon=True).start()
portal = "http://127.0.0.1:%d/" % server.server_address[1]

# The installed archive pointed at this server, written as the build writes it.
quiet = dict(os.environ, VEL_HEADLESS="1", VEL_PORTAL_URL=portal)
subprocess.run([MAKE_ARCADE_DAT, library, STAGED], check=True, env=quiet)
old = members(os.path.join(library, "Arcade.dat"))
old_library = open(os.path.join(library, LIBRARY_FILE), "rb").read()
if b"Version Number=1" not in old[VERSION_MEMBER]:
    fail("the installed archive is not of version 1")



def library_of_update():
    if KIND in ("swapped", "noroom", "readonly"):
        return old_library
    if KIND == "quit":
        return open(HANGING, "rb").read()
    return b"\x7fELF damaged in its download"


files = {
    "version": old[VERSION_MEMBER].replace(b"Version Number=1", b"Version Number=2"),
    "picture": picture_like(old[CHANGED_PICTURE]),
    "library": library_of_update(),
    "readme": b"The arcade's files, second edition.\n",
}
for name, data in files.items():
    open(os.path.join(making, name), "wb").write(data)
made = lambda name: os.path.join(making, name)
pack(made("Arcade.upd"), [(VERSION_MEMBER, made("version")), (CHANGED_PICTURE, made("picture")),
                          (LIBRARY_FILE, made("library"))])
pack(os.path.join(served, "Update", "Update.qxd"), [("Arcade.upd", made("Arcade.upd")), ("ReadMe.txt", made("readme"))])
shutil.rmtree(making)

environment = dict(os.environ, VEL_HEADLESS="1", VEL_FRAMES="5750", VEL_SCRIPT=SCRIPT, VEL_INSTANCE_DIR=WORK,
                   VEL_REGISTRY_FILE=os.path.join(WORK, "registry.reg"), VEL_SHOTS=os.path.join(WORK, "shots"),
                   VEL_SHOT_AT=",".join(map(str, SHOTS)), no_proxy="*", NO_PROXY="*",
                   # The shared install folder of the library too, which takes the newer arcade of a run.
                   VEL_PROGRAM_FILES_DIR=os.path.join(WORK, "shared"))
for proxy in ("http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"):
    environment.pop(proxy, None)


def last_session():
    log = open(os.path.join(WORK, "Exception.log"), errors="replace").read()
    log = log[log.rfind("BEGIN SESSION"):]
    if "END SESSION" not in log or "throw exception" in log or "Fatal" in log:
        fail("the run did not end cleanly:\n" + log)
    return log


def check_installed(updated):
    """The library folder holds the updated edition (or the old one), and nothing of the update besides."""
    installed = members(os.path.join(library, "Arcade.dat"))
    expected = dict(old)
    if updated:
        expected[VERSION_MEMBER] = files["version"]
        expected[CHANGED_PICTURE] = files["picture"]
    if installed != expected:
        changed = sorted(name for name in set(installed) | set(expected) if installed.get(name) != expected.get(name))
        fail("the installed archive is not the %s one; members that differ: %s" % (
            "updated" if updated else "old", changed))
    if open(os.path.join(library, LIBRARY_FILE), "rb").read() != old_library:
        fail("the installed library file is not the %s one" % ("updated" if updated else "old"))
    leftovers = [name for name in ("Update", "Update.swap", "Update.swap.tmp", "Update.editions")
                 if os.path.exists(os.path.join(library, name))]
    for folder, _, names in os.walk(library):
        leftovers += [os.path.join(folder, name) for name in names
                      if name.endswith((".part", ".qxd", ".restoring"))
                      or (folder.endswith("Backup") and name.endswith(".new"))]
    if leftovers:
        fail("the update left %s behind" % leftovers)


def quit_during_trial_load(signals):
    """Runs the game to the trial load of the hanging library, sends it SIGTERM 1 s in, and again each second after
    while it runs, up to signals times; the game must end within the limit after the first."""
    note = os.path.join(WORK, "trial.pid")
    if os.path.exists(note):
        os.remove(note)
    run = dict(environment, VEL_FRAMES="20000", VEL_SHOT_AT="", HANGING_LIBRARY_NOTE=note)
    game = subprocess.Popen([os.path.join(program, "Velmorine")], cwd=WORK, env=run)
    deadline = time.monotonic() + 120
    while not (os.path.exists(note) and open(note).read().endswith("\n")):
        if game.poll() is not None or time.monotonic() > deadline:
            game.kill()
            fail("the game never loaded the update's library file on trial (it ended with %s)" % game.poll())
        time.sleep(0.01)
    trial = int(open(note).read())
    time.sleep(1)
    first = time.monotonic()
    sent = 0
    while game.poll() is None:
        now = time.monotonic()
        if sent < signals and now >= first + sent:
            game.send_signal(signal.SIGTERM)
            sent += 1
        if now > first + 30:
            game.kill()
            game.wait()
            fail("the game was still running 30 s after the first SIGTERM")
        time.sleep(0.005)
    took = time.monotonic() - first
    print("%d SIGTERM(s) sent; the game ended %.2f s after the first" % (sent, took))
    if took > QUIT_LIMIT:
        fail("the game took %.2f s to end after SIGTERM during the trial load, more than %s" % (took, QUIT_LIMIT))
    if game.returncode != 0:
        fail("the game ended with %d" % game.returncode)
    log = last_session()
    if "The arcade's update is not applied" not in log or "cut short by a quit" not in log:
        fail("the refused update is not in the session log:\n" + log)
    if '"Sound Enable"' not in open(os.path.join(WORK, "registry.reg"), errors="replace").read():
        fail("the settings were not saved as at any quit")
    check_installed(updated=False)
    try:
        os.kill(trial, 0)
        fail("the trial program %d still runs" % trial)
    except ProcessLookupError:
        pass


if KIND == "quit":
    for signals in (1, 4):
        quit_during_trial_load(signals)
    server.shutdown()
    if Server.requests != ["/Update/Update.qxd"] * 2:
        fail("the update was not fetched once a run; requests: %s" % Server.requests)
    sys.exit(0)

# The program folder as set up, each run of noroom and readonly starting from it afresh.
pristine = os.path.join(WORK, "pristine")
if KIND in ("noroom", "readonly"):
    shutil.copytree(program, pristine, symlinks=True)


def fresh_program(room_kb=None):
    """The program folder as set up, and no shared folder; on a disk of its own with room_kb of room when given."""
    shutil.rmtree(os.path.join(WORK, "shared"), ignore_errors=True)
    if room_kb is None:
        shutil.rmtree(program)
    else:
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1g", "tmpfs", program], check=True)
    shutil.copytree(pristine, program, symlinks=True, dirs_exist_ok=True)
    if room_kb is not None:
        disk = os.statvfs(program)
        used_kb = (disk.f_blocks - disk.f_bfree) * disk.f_frsize // 1024
        subprocess.run(["mount", "-o", "remount,size=%dk" % (used_kb + room_kb), program], check=True)


def run_game(run_environment):
    """Runs the game; its terminal output, which is passed on."""
    game = subprocess.run([os.path.join(program, "Velmorine")], cwd=WORK, env=run_environment, stderr=subprocess.PIPE,
                          errors="replace")
    sys.stderr.write(game.stderr)
    if game.returncode != 0:
        fail("the game ended with %d" % game.returncode)
    return game.stderr


if KIND == "noroom":
    for room_kb in (512, 1024, 2048):
        fresh_program(room_kb)
        terminal = run_game(environment)
        log = last_session()
        said = [line for line in log.splitlines() if "No space left on device" in line and program in line]
        if not said:
            fail("the run with %d kB of room says nothing of it in the session log:\n%s" % (room_kb, log))
        if said[0] not in terminal:
            fail("the run with %d kB of room does not say on the terminal: %s" % (room_kb, said[0]))
        check_installed(updated=False)
        shots = [open(os.path.join(WORK, "shots", "shot-%d.png" % shot), "rb").read() for shot in (1300, 5550)]
        if shots[0] != shots[1]:
            fail("the run with %d kB of room does not show the failure page after each update" % room_kb)
        print("%d kB of room: %s" % (room_kb, said[0]))
        subprocess.run(["umount", program], check=True)
    server.shutdown()
    sys.exit(0)

if KIND == "readonly":
    real_trial = os.path.join(pristine, "VelmorineLibraryTrial.real")
    os.rename(os.path.join(pristine, "VelmorineLibraryTrial"), real_trial)
    shutil.copy(real_trial, os.path.join(pristine, "VelmorineLibraryTrial"))
    # Once the library file has loaded on trial the folder refuses writes, as the game unloads the library.
    turning = os.path.join(WORK, "turning_read_only")
    with open(turning, "w") as script:
        script.write('#!/bin/sh\n"%s" "$@"\nanswer=$?\nmount --bind -o ro "%s" "%s"\nexit $answer\n' % (
            os.path.join(program, "VelmorineLibraryTrial.real"), library, library))
    os.chmod(turning, 0o755)
    silent = dict(environment, VEL_SHOT_AT="", VEL_SOUNDFONT=os.path.join(WORK, "no soundfont"))
    took = {False: [], True: []}
    for read_only in (False, True, False, True):
        fresh_program()
        if read_only:
            shutil.copy(turning, os.path.join(program, "VelmorineLibraryTrial"))
        began = time.monotonic()
        run_game(silent)
        took[read_only].append(time.monotonic() - began)
        log = last_session()
        if read_only:
            subprocess.run(["umount", library], check=True)
            if "Read-only file system" not in log or "The arcade's update is not applied" not in log:
                fail("the update refused by a read-only folder is not said in the session log:\n" + log)
            if open(os.path.join(library, LIBRARY_FILE), "rb").read() != old_library:
                fail("the library file is not the old one after the refused update")
    server.shutdown()
    with_room, read_only = min(took[False]), min(took[True])
    print("the update with room took %s s, with the folder turning read-only %s s" % (
        " and ".join("%.2f" % t for t in took[False]), " and ".join("%.2f" % t for t in took[True])))
    if read_only > 1.5 * with_room:
        fail("the run with the folder turning read-only took %.2f s, more than 1.5 times %.2f s" % (read_only,
                                                                                                   with_room))
    sys.exit(0)

result = subprocess.run([os.path.join(program, "Velmorine")], cwd=WORK, env=environment)
if KIND != "noserver":
    server.shutdown()
if result.returncode != 0:
    fail("the game ended with %d" % result.returncode)
log = last_session()
fetches = {"swapped": 1, "damaged": 2, "noserver": 0}[KIND]
if Server.requests != ["/Update/Update.qxd"] * fetches:
    fail("the update was not fetched %d times; requests: %s" % (fetches, Server.requests))
check_installed(updated=KIND == "swapped")
if KIND == "damaged" and "The arcade's update is not applied" not in log:
    fail("the refused update is not in the session log:\n" + log)
for shot in SHOTS:
    if not os.path.exists(os.path.join(WORK, "shots", "shot-%d.png" % shot)):
        fail("no screenshot at frame %d: the run ended too early" % shot)
shots = {shot: open(os.path.join(WORK, "shots", "shot-%d.png" % shot), "rb").read() for shot in SHOTS}
# Both failures show the same failure page; every other shot shows something new.
same = {(1300, 5550)}
for before, after in zip(SHOTS, SHOTS[1:]):
    if (shots[before] == shots[after]) != ((before, after) in same):
        fail("the screen at frame %d %s the one before it" % (after, "is" if shots[before] == shots[after] else "is not"))
