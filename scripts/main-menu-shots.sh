#!/usr/bin/env bash
# Screenshots of the game's main menu, headless, one a language: English, German and Russian with the pointer on
# the hall-of-fame account button (its hint under the title), and English once more with an account already known
# (the button greyed). Usage: scripts/main-menu-shots.sh [dist-dir] [out-dir]; writes main-menu-<name>.png there.
# Each run has a folder of its own (players, top list and session log are written where the game starts), with
# its own registry store and instance folder, so nothing another run left behind changes it.
set -euo pipefail
dist=$(cd "${1:-build/dist}" && pwd)
out=$(mkdir -p "${2:-main-menu-shots}" && cd "${2:-main-menu-shots}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Five moves of the mouse's counts down and to the left, from the middle of the menu onto the account button.
printf '270 mouse motion -40 40\n271 mouse motion -40 40\n272 mouse motion -40 40\n273 mouse motion -40 40\n274 mouse motion -40 40\n275 mouse motion -10 7\n' \
  >"$work/menu.script"

for shot in en:409 de:407 ru:419 en-account:409; do
  name=${shot%%:*} language=${shot#*:}
  run="$work/$name"
  mkdir -p "$run/program"
  ln -s "$dist/RESOURCE" "$run/RESOURCE"
  cp -r "$dist/Velmorine" "$dist/VelmorineLibraryTrial" "$dist/libplatform.so" "$dist/TollarineArcade" "$run/program/"
  email=""
  [ "$name" = en-account ] && email="pilot@example.org"
  printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Morvadel]\n"VelmorineEMail"="%s"\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Morvadel\\Velmorine]\n"Language"="%s"\n' \
    "$email" "$language" >"$run/registry.reg"
  (cd "$run" && VEL_HEADLESS=1 VEL_FRAMES=310 VEL_SCRIPT="$work/menu.script" VEL_SHOTS="$run/shots" VEL_SHOT_AT=300 \
     VEL_SOUNDFONT= VEL_INSTANCE_DIR="$run" VEL_REGISTRY_FILE="$run/registry.reg" \
     VEL_PROGRAM_FILES_DIR="$run/program-files" ./program/Velmorine >"$run/output.txt" 2>&1) ||
    { echo "the game failed for $name:"; cat "$run/output.txt"; exit 1; }
  cp "$run/shots/shot-300.png" "$out/main-menu-$name.png"
done
ls "$out"/main-menu-*.png
