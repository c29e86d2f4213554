#!/usr/bin/env bash
# Configures a tree as a distribution's packager would: CMake by hand with Debian's build flags.
#   packager-configure.sh <variant> <tree> [<cmake option>...]
# A variant is <compiler>-<mode>-<build type>-<flags>: compiler gcc or clang, mode unity or files (file by file),
# build type RelWithDebInfo or Release, flags hardening (dpkg-buildflags with every hardening feature on) or
# assertions (those and -D_GLIBCXX_ASSERTIONS, as Fedora builds its packages). The options after the tree are passed
# on to CMake.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:?usage: packager-configure.sh <variant> <tree> [<cmake option>...]}
tree=${2:?usage: packager-configure.sh <variant> <tree> [<cmake option>...]}
shift 2

refuse() {
  echo "packager-configure.sh: $variant: $1" >&2
  exit 2
}
IFS=- read -r compiler mode type flags <<<"$variant"
case "$compiler" in
  gcc) cc=gcc cxx=g++ ;;
  clang) cc=clang cxx=clang++ ;;
  *) refuse "no such compiler: $compiler" ;;
esac
case "$mode" in
  files) unity=OFF ;;
  unity) unity=ON ;;
  *) refuse "no such mode: $mode" ;;
esac
case "$type" in
  RelWithDebInfo | Release) ;;
  *) refuse "no such build type: $type" ;;
esac
case "$flags" in
  hardening) extra="" ;;
  assertions) extra=" -D_GLIBCXX_ASSERTIONS" ;;
  *) refuse "no such flags: $flags" ;;
esac

# Debian's flags, read in the source folder as debhelper reads them there; CMake takes no CPPFLAGS, so debhelper gives
# them with the compile flags, and so does this.
flags_of() {
  (cd "$source_dir" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1")
}
cppflags=$(flags_of CPPFLAGS)

CC=$cc CXX=$cxx CFLAGS="$(flags_of CFLAGS) $cppflags$extra" CXXFLAGS="$(flags_of CXXFLAGS) $cppflags$extra" \
  LDFLAGS="$(flags_of LDFLAGS)" cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
  -DVEL_UNITY_BUILD=$unity "$@"
