#!/usr/bin/env python3
"""The menu library's archive as the build writes it bears one time on every member, SOURCE_DATE_EPOCH's (in UTC,
whatever the build machine's time zone), or the earliest DOS time where it is not set, so that two builds write the
same bytes; a SOURCE_DATE_EPOCH that is no time an archive can hold is refused with a message, and no archive is
written.
  arcade_dat_time_check.py <make_arcade_dat> <work folder>"""
import os
import shutil
import struct
import subprocess
import sys

GENERATOR = sys.argv[1]
WORK = os.path.abspath(sys.argv[2])
LOCAL = b"PK\x03\x04"
CENTRAL = b"PK\x01\x02"


def dos_time(year, month, day, hour, minute, second):
    return ((year - 1980) << 9 | month << 5 | day, hour << 11 | minute << 5 | second // 2)


# (SOURCE_DATE_EPOCH, time zone of the build, the DOS (date, time) of every member, or None for a refusal)
CASES = [
    ("1700000000", "UTC", dos_time(2023, 11, 14, 22, 13, 20)),
    ("1700000000", "America/New_York", dos_time(2023, 11, 14, 22, 13, 20)),
    (None, "Asia/Tokyo", dos_time(1980, 1, 1, 0, 0, 0)),
    ("", "UTC", dos_time(1980, 1, 1, 0, 0, 0)),
    ("1700000000x", "UTC", None),
    ("-5", "UTC", None),
    ("100", "UTC", None),
    ("99999999999999999999", "UTC", None),
]


def member_times(data):
    """The (date, time) of every local and central header, walking the members in file order."""
    times, at = [], 0
    while data[at:at + 4] == LOCAL:
        time, date, _, size, _, name, extra = struct.unpack_from("<HHIIIHH", data, at + 10)
        times.append((date, time))
        at += 30 + name + extra + size
    while data[at:at + 4] == CENTRAL:
        time, date, _, _, _, name, extra, comment = struct.unpack_from("<HHIIIHHH", data, at + 12)
        times.append((date, time))
        at += 46 + name + extra + comment
    return times


def run(epoch, zone):
    folder = os.path.join(WORK, "library")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    env = dict(os.environ, TZ=zone, VEL_HEADLESS="1")
    env.pop("SOURCE_DATE_EPOCH", None)
    if epoch is not None:
        env["SOURCE_DATE_EPOCH"] = epoch
    done = subprocess.run([GENERATOR, folder], env=env, capture_output=True, text=True, timeout=120)
    archive = os.path.join(folder, "Arcade.dat")
    data = open(archive, "rb").read() if os.path.exists(archive) else None
    return done.returncode, done.stderr, data


def faults(expected, status, stderr, data):
    if expected is None:
        found = [] if status == 2 else [f"ended with status {status}, not 2"]
        if "SOURCE_DATE_EPOCH" not in stderr:
            found.append(f"said no word of SOURCE_DATE_EPOCH: {stderr!r}")
        if data is not None:
            found.append("wrote an archive")
        return found
    if status != 0 or data is None:
        return [f"ended with status {status}: {stderr!r}"]
    times = member_times(data)
    if len(times) < 2:
        return [f"only {len(times)} headers read"]
    wrong = sorted({t for t in times if t != expected})
    return [f"{len(times)} headers, times other than {expected}: {wrong}"] if wrong else []


def main():
    failed = False
    for epoch, zone, expected in CASES:
        status, stderr, data = run(epoch, zone)
        problems = faults(expected, status, stderr, data)
        print(f"{'FAIL' if problems else 'ok  '} SOURCE_DATE_EPOCH={epoch!r} TZ={zone}")
        for problem in problems:
            print(f"       {problem}")
        failed = failed or bool(problems)
    shutil.rmtree(WORK, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
