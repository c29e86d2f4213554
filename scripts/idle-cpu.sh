#!/usr/bin/env bash
# Measures what the game costs at rest on a machine without a GPU: Velmorine full screen on an Xvfb screen (1920 x
# 1080, or VEL_IDLE_SCREEN=<width>x<height>) under a window manager (openbox, or the command given; "none" for none),
# driven through the X server as a player drives it (scripts/idle_scenes.py) to its main menu, the arcade's front
# page and a level paused. For each it prints the game's CPU time (user + system, all threads, from
# /proc/<pid>/stat) over VEL_IDLE_SPAN seconds (10), after VEL_IDLE_SETTLE seconds (5) of rest, as a share of one
# core, and the main thread's. The music plays with Debian's SoundFont unless VEL_SOUNDFONT names another (set
# empty: no music); SDL_AUDIODRIVER chooses the sound device as for any run (dummy: a device that plays nothing).
# With music, FluidSynth's own player (Debian's fluidsynth, where installed) plays the title music beside the game
# with the same SoundFont and sound device, and its share over the same spans is printed beside the game's.
# VEL_IDLE_STRACE=1 also counts the system calls a second at rest in each scene (strace -c -f), the game's and the
# player's; VEL_IDLE_DISPLAY=<n> has the X server take the first free display from :n on.
# Usage: scripts/idle-cpu.sh [dist-dir] [window-manager command];
# VEL_IDLE_SHOTS=<folder> also writes each scene's screen there. The game runs from a copy of its own, with a
# registry store, an instance folder and a shared install folder of the menu library of its own, so nothing another
# run left behind changes it; a scene that cannot be reached is reported, with the game's output.
set -euo pipefail
dist=$(cd "${1:-build/dist}" && pwd)
manager=${2:-openbox}
size=${VEL_IDLE_SCREEN:-1920x1080}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
music=${VEL_SOUNDFONT-"Debian's SoundFont"}
echo "Velmorine at rest on Xvfb ${size} (window manager: ${manager}; SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-}; music: ${music:-none})"
strace=
if [ -n "${VEL_IDLE_STRACE:-}" ]; then strace=strace; fi
if ! xvfb-run -a ${VEL_IDLE_DISPLAY:+-n "$VEL_IDLE_DISPLAY"} -s "-screen 0 ${size}x24" python3 "$here/idle_scenes.py" \
  "$dist" "$work/game" "$manager" "${VEL_IDLE_SETTLE:-5}" "${VEL_IDLE_SPAN:-10}" "${VEL_IDLE_SHOTS:-}" $strace; then
  echo "the game's output:" >&2
  cat "$work/game/game.log" >&2 || true
  exit 1
fi
