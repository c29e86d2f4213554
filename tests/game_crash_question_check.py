#!/usr/bin/env python3
# The crash question answered with the mouse, on a real screen under Xvfb with the window manager named ("none" for
# none): the game in its main menu holds the desktop's pointer for its own cursor; a fault (SIGSEGV) brings up the
# question "Application error", and while it shows the desktop has its pointer and keyboard back (another program can
# take them); a click on its "No" ends the game within the limit (seconds), with the fault's record in the session log
# and the exit status of a failed run (-1). The screen with the question is kept in the work folder
# (crash-question.png).
#   xvfb-run -a -s "-screen 0 1280x1024x24" python3 game_crash_question_check.py <dist> <work> <manager> <limit>
import ctypes
import os
import re
import signal
import sys

from game_desktop_check import window_info, windows_named
from screen_game import Game, Screen, differences, fail, fresh_folder, save_png, start_window_manager

GRAB_SUCCESS = 0
# The question's "No" button, in its dialog's units (x, y, width, height), and the dialog's size: the window is the
# dialog's size, so its middle is found in the same proportions on the screen.
NO_BUTTON = (225, 50, 50, 15)
DIALOG_SIZE = (282, 71)
FAILED_RUN = 255  # WinMain's -1


def taken_by_another_program(screen):
    """Whether another client of the X server can take the pointer and the keyboard: the game holds neither."""
    x11 = screen.x11
    x11.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x11.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_ulong]
    x11.XUngrabPointer.argtypes = x11.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    pointer = x11.XGrabPointer(screen.display, screen.root, 0, 0, 1, 1, 0, 0, 0)  # GrabModeAsync, CurrentTime
    keyboard = x11.XGrabKeyboard(screen.display, screen.root, 0, 1, 1, 0)
    x11.XUngrabPointer(screen.display, 0)
    x11.XUngrabKeyboard(screen.display, 0)
    x11.XSync(screen.display, 0)
    return pointer == GRAB_SUCCESS, keyboard == GRAB_SUCCESS


def no_button(window):
    """The question's No button on the screen: (left, top, right, bottom)."""
    info = window_info(window)
    left, top, width, height = (int(re.search(pattern + r":\s+(-?\d+)", info).group(1)) for pattern in
                                ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    x, y, w, h = NO_BUTTON
    return (left + x * width // DIALOG_SIZE[0], top + y * height // DIALOG_SIZE[1],
            left + (x + w) * width // DIALOG_SIZE[0], top + (y + h) * height // DIALOG_SIZE[1])


def lit(screen, button, before):
    """Whether the button looks other than it did before: lit, once the pointer over it has reached the dialog."""
    left, top, right, bottom = button
    return differences(screen.grab(whole=True), before, (left, top, right, bottom)) is not None


def main():
    dist, work, manager, limit = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    screen = Screen()
    fresh_folder(work)
    start_window_manager(manager, work)
    game = Game(dist, work, screen)
    try:
        game.wait_for_main_menu()
        if taken_by_another_program(screen) != (False, True):
            fail("the game in its main menu does not hold the pointer alone, as this check expects")
        game.process.send_signal(signal.SIGSEGV)
        question = game.until("the crash question", lambda: windows_named("Application error"))[0]
        game.until("the crash question on the screen", lambda: "IsViewable" in window_info(question))
        save_png(os.path.join(work, "crash-question.png"), screen.grab(whole=True))
        pointer, keyboard = taken_by_another_program(screen)
        if not pointer or not keyboard:
            fail("while the crash question shows, the game still holds the desktop's %s" %
                 " and ".join(what for what, free in (("pointer", pointer), ("keyboard", keyboard)) if not free))
        button = no_button(question)
        before = screen.grab(whole=True)
        screen.place_at((button[0] + button[2]) // 2, (button[1] + button[3]) // 2)
        game.until("the crash question's No lit under the pointer", lambda: lit(screen, button, before))
        game.press()
        status, took = game.ending("a click on the crash question's No", limit)
    finally:
        if game.running():
            game.process.kill()
    if status != FAILED_RUN:
        fail("the game ended with %d after the crash question, not as a failed run" % status)
    with open(os.path.join(work, "Exception.log"), errors="replace") as file:
        if "Exception: Access violation" not in file.read():
            fail("the session log has no record of the fault")
    print("the crash question under %s gave the desktop its pointer and keyboard back, and a click on No ended the "
          "game %.2f s later" % (manager, took))


if __name__ == "__main__":
    main()
