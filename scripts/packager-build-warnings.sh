#!/usr/bin/env bash
# Builds the runnable tree (target dist) as a distribution's packager would, CMake by hand with Debian's build flags,
# in each variant asked for, and counts the warning lines of each build.
#   packager-build-warnings.sh <work folder> [<variant>...]
# A variant is one of scripts/packager-configure.sh's (<compiler>-<mode>-<build type>-<flags>). Without variants, all
# sixteen.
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

build_variant() {
  local variant=$1
  local tree=$work/$variant log=$work/$variant.log
  rm -rf "$tree"
  if ! "$source_dir/scripts/packager-configure.sh" "$variant" "$tree" -DVEL_BUILD_TESTS=OFF -DVEL_BUILD_BENCH=OFF \
    >"$log" 2>&1 || ! cmake --build "$tree" -j"${JOBS:-4}" --target dist >>"$log" 2>&1; then
    echo "| $variant | build failed: see $log |"
    return
  fi
  echo "| $variant | $(grep -c 'warning:' "$log" || true) |"
}

echo "| variant | warning lines |"
echo "|---|---|"
for variant in "${variants[@]}"; do build_variant "$variant"; done
