#!/usr/bin/env python3
"""Runs a program until it has written a given file (a screenshot of a given frame) and for a third of a second
more, so that the signal finds it in the midst of its work, not at the screenshot; then sends it the signal and
waits for it to end. Ends with the program's own exit status (a program ended by a signal: 128 + its number); a
program that has not ended 30 seconds after the signal is killed, and the script says so and ends with 124.

signal_during_run.py <file to wait for> <signal name, e.g. SIGSEGV> <program> [arguments...]"""
import os
import signal
import subprocess
import sys
import time


def main():
    wait_for, signal_name, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    program = subprocess.Popen(command)
    started = time.monotonic()
    while not os.path.exists(wait_for) and program.poll() is None and time.monotonic() - started < 60:
        time.sleep(0.02)
    if not os.path.exists(wait_for):
        program.kill()
        program.wait()
        sys.exit(f"the program did not write {wait_for}")
    time.sleep(0.3)
    os.kill(program.pid, getattr(signal, signal_name))
    try:
        status = program.wait(30)
    except subprocess.TimeoutExpired:
        program.kill()
        program.wait()
        print(f"the program was still running 30 seconds after {signal_name}", file=sys.stderr)
        sys.exit(124)
    sys.exit(status if status >= 0 else 128 - status)


main()
