#!/usr/bin/env python3
"""A packager's flags beside the project's own, read from the compile commands of the project configured by hand as a
packager would (GCC, file by file): the project's warnings and prefix maps come before everything the packager gives,
and the project's optimisation and debug flags fill only what the packager left unset.
  packager_flags_check.py <source folder> <work folder>"""
import json
import os
import shlex
import shutil
import subprocess
import sys

SOURCE = os.path.abspath(sys.argv[1])
WORK = os.path.abspath(sys.argv[2])
OURS = ["-Wall", "-Wextra", "-Wno-unused-parameter", f"-ffile-prefix-map={SOURCE}=."]
NO_TRACKING = "-fno-var-tracking-assignments"

# (case, CXXFLAGS, CMake options, the flags expected together and in order after the project's, flags never given)
CASES = [
    ("nothing given", None, ["-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
     ["-O2", "-g", NO_TRACKING, "-DNDEBUG"], []),
    ("CXXFLAGS given", "-g -O2 -fstack-protector-strong -Wunused-parameter", ["-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
     ["-g", "-O2", "-fstack-protector-strong", "-Wunused-parameter"], [NO_TRACKING]),
    ("flags of the build type given", None,
     ["-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g3"], ["-O1", "-g3"],
     [NO_TRACKING, "-DNDEBUG", "-O2"]),
    ("Release given", None, ["-DCMAKE_BUILD_TYPE=Release"], ["-O3", "-DNDEBUG"], [NO_TRACKING, "-g"]),
]


def compile_command(case, cxxflags, options):
    tree = os.path.join(WORK, case.replace(" ", "_").replace(",", ""))
    shutil.rmtree(tree, ignore_errors=True)
    env = {k: v for k, v in os.environ.items() if k not in ("CFLAGS", "CXXFLAGS", "CPPFLAGS", "LDFLAGS")}
    env.update(CC="gcc", CXX="g++")
    if cxxflags is not None:
        env["CXXFLAGS"] = cxxflags
    configure = ["cmake", "-S", SOURCE, "-B", tree, "-G", "Ninja", "-DVEL_BUILD_TESTS=OFF", "-DVEL_BUILD_BENCH=OFF",
                 "-DVEL_UNITY_BUILD=OFF"] + options
    done = subprocess.run(configure, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        return None, done.stdout + done.stderr
    with open(os.path.join(tree, "compile_commands.json")) as commands:
        for entry in json.load(commands):
            if entry["file"].endswith("platform/src/profile.cpp"):
                shutil.rmtree(tree)
                return shlex.split(entry["command"]), None
    return None, "no compile command for platform/src/profile.cpp"


def faults(args, expected, never):
    found = []
    for flag in OURS:
        if flag not in args:
            found.append(f"the project's {flag} is missing")
    tail_at = next((i for i in range(len(args)) if args[i:i + len(expected)] == expected), None)
    if tail_at is None:
        found.append(f"{' '.join(expected)} is not there together and in order")
    else:
        late = [flag for flag in OURS if flag in args and args.index(flag) > tail_at]
        if late:
            found.append(f"the project's {' '.join(late)} come after {' '.join(expected)}")
    found += [f"{flag} is given" for flag in never if flag in args]
    return found


def main():
    failed = False
    for case, cxxflags, options, expected, never in CASES:
        args, error = compile_command(case, cxxflags, options)
        problems = [f"configure failed:\n{error}"] if args is None else faults(args, expected, never)
        print(f"{'FAIL' if problems else 'ok  '} {case}: CXXFLAGS={cxxflags!r} {' '.join(options)}")
        for problem in problems:
            print(f"       {problem}")
        if problems and args is not None:
            print(f"       compile command: {' '.join(a for a in args if not a.startswith(('-I', '-isystem', '/usr/include')))}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
