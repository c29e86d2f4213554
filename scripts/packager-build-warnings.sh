#!/usr/bin/env bash
# Builds the runnable tree (target dist) as a distribution's packager would, CMake by hand with Debian's build flags,
# in each variant asked for, and counts the warning lines of each build.
#   packager-build-warnings.sh <work folder> [<variant>...]
# A variant is <compiler>-<mode>-<build type>-<flags>: compiler gcc or clang, mode unity or files (file by file),
# build type RelWithDebInfo or Release, flags hardening (dpkg-buildflags with every hardening feature on) or
# assertions (those and -D_GLIBCXX_ASSERTIONS, as Fedora builds its packages). Without variants, all sixteen.
# Each variant's tree and build log are left in the work folder; JOBS (default 4) compiles that many files at once.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${1:?usage: packager-build-warnings.sh <work folder> [<variant>...]}
shift
mkdir -p "$work"
work=$(cd "$work" && pwd)

variants=("$@")
if [ ${#variants[@]} -eq 0 ]; then
  for compiler in gcc clang; do
    for mode in files unity; do
      for type in RelWithDebInfo Release; do
        for flags in hardening assertions; do variants+=("$compiler-$mode-$type-$flags"); done
      done
    done
  done
fi

# Debian's flags, read in the source folder as debhelper reads them there; CMake takes no CPPFLAGS, so debhelper gives
# them with the compile flags, and so does this.
flags_of() {
  (cd "$source_dir" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1")
}
cppflags=$(flags_of CPPFLAGS)
ldflags=$(flags_of LDFLAGS)

build_variant() {
  local variant=$1 compiler mode type flags
  IFS=- read -r compiler mode type flags <<<"$variant"
  local cc=gcc cxx=g++ unity=OFF extra=""
  [ "$compiler" = clang ] && cc=clang cxx=clang++
  [ "$mode" = unity ] && unity=ON
  [ "$flags" = assertions ] && extra=" -D_GLIBCXX_ASSERTIONS"
  local tree=$work/$variant log=$work/$variant.log
  rm -rf "$tree"
  if ! CC=$cc CXX=$cxx CFLAGS="$(flags_of CFLAGS) $cppflags$extra" CXXFLAGS="$(flags_of CXXFLAGS) $cppflags$extra" \
    LDFLAGS="$ldflags" cmake -S "$source_dir" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DVEL_UNITY_BUILD=$unity -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF >"$log" 2>&1 ||
    ! cmake --build "$tree" -j"${JOBS:-4}" --target dist >>"$log" 2>&1; then
    echo "| $variant | build failed: see $log |"
    return
  fi
  echo "| $variant | $(grep -c 'warning:' "$log" || true) |"
}

echo "| variant | warning lines |"
echo "|---|---|"
for variant in "${variants[@]}"; do build_variant "$variant"; done
