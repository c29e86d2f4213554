#!/usr/bin/env bash
# Installs, with apt, what a command needs and this machine lacks. Usage: install-deps.sh play|test
#   play: building the runnable tree and playing (`make play`);
#   test: that, and the tests, the benchmarks and the format check besides (`make test`, `make bench`).
set -euo pipefail

# The compiler and build tools, the libraries the programs link, the SoundFont the music plays through and the
# faces the demo data is drawn with; Wayland's client library and protocol descriptions, for what SDL's Wayland driver
# leaves out.
play_packages=(
  g++ cmake ninja-build make pkg-config git mold
  libsdl2-dev libx11-dev libxrandr-dev libgtk-3-dev libfluidsynth-dev timgm6mb-soundfont
  libcurl4-openssl-dev libssl-dev libpng-dev zlib1g-dev libjpeg-dev libfreetype-dev fonts-dejavu-core
  libwayland-dev wayland-protocols
)

# GoogleTest and Google Benchmark, pixman (a benchmark's yardstick), the X server, window managers and X tools of
# the desktop checks, a sound server, Python for the scripted checks, Info-ZIP for the archive tests, clang-format,
# and Clang with its sanitizers' runtime, which builds the sanitizer tree.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  xvfb xauth matchbox-window-manager openbox xdotool x11-utils pulseaudio
  python3 zip unzip clang-format clang libclang-rt-14-dev locales
  # The window managers that the logout checks end under and the desktop checks change under the game, beside openbox
  # and matchbox (xfwm4 keeps its settings in xfconf, over a session bus of the check's own).
  xfwm4 xfconf dbus-daemon i3-wm metacity icewm fluxbox twm
  # The validators of the installed desktop entries and AppStream metainfo.
  desktop-file-utils appstream
  # A Wayland desktop for the checks of the game under Wayland: sway with XWayland, wayvnc for the keys and the mouse,
  # grim for the picture, xhost to let the check's user into XWayland; weston and mutter, where the game's start is
  # checked.
  sway xwayland wayvnc grim x11-xserver-utils weston mutter
  # The compositors the game is checked under, and the nested X server whose screen size changes under the game (and xrandr, with xhost above).
  picom xcompmgr xserver-xephyr
)

# The locales the tests run under besides C, as lines of /etc/locale.gen ("de_DE.UTF-8 UTF-8"); each missing one
# is generated after the packages are installed (the package `locales` among them).
# The tests read and write numbers under a German locale, whose decimal separator is a comma.
test_locales=("de_DE.UTF-8 UTF-8")

case "${1:-}" in
  play) packages=("${play_packages[@]}") locales=() ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") locales=("${test_locales[@]}") ;;
  *)
    echo "usage: $0 play|test" >&2
    exit 2
    ;;
esac
# Clang as well where the build is asked for it (CC=clang CXX=clang++ make ...).
if [[ "${CXX:-}" == clang* ]]; then
  packages+=(clang)
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale counts as there when `locale -a` lists it (which writes "UTF-8" as "utf8").
for line in "${locales[@]}"; do
  name=${line%% *}
  normal=$(echo "$name" | sed 's/UTF-8$/utf8/')
  locale -a 2>/dev/null | grep -qxF "$normal" && continue
  echo "Generating the locale $name"
  grep -qxF "$line" /etc/locale.gen || echo "$line" | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
done
