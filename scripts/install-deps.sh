#!/usr/bin/env bash
# Installs, with apt, whatever the build, the game and the tests need and this machine lacks, and makes the locale
# the tests use.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config git mold
  libsdl2-dev libx11-dev libgtk-3-dev libfluidsynth-dev timgm6mb-soundfont
  libcurl4-openssl-dev libssl-dev libpng-dev zlib1g-dev libjpeg-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev
  xvfb xauth matchbox-window-manager openbox xdotool x11-utils clang-format pulseaudio
  zip unzip locales
  # The window managers that the logout checks end under, beside openbox and matchbox (xfwm4 keeps its settings in
  # xfconf, over a session bus of the check's own).
  xfwm4 xfconf dbus-daemon i3-wm metacity icewm fluxbox twm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# generate_locale <name> <charset>: the locale made where the system lacks it, listed in /etc/locale.gen so that a
# later locale-gen (an upgrade of the C library runs one) keeps it. The tests read and write numbers under a German
# locale, whose decimal separator is a comma.
generate_locale() {
  local name=$1 charset=$2
  # locale -a names it as the C library does: "de_DE.utf8".
  locale -a | grep -qx "${name/UTF-8/utf8}" && return 0
  echo "Generating the locale $name"
  if grep -q "^# *$name $charset\$" /etc/locale.gen; then
    $SUDO sed -i "s/^# *$name $charset\$/$name $charset/" /etc/locale.gen
  else
    echo "$name $charset" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
}
generate_locale de_DE.UTF-8 UTF-8
