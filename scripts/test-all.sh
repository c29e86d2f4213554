#!/usr/bin/env bash
# `make test`: the format check, the Release tree's tests, the ASan/UBSan tree's tests (that tree built by Clang), the
# TSan tree's HTTP tests and a packager's build installed and run by two players, in that order, each run as its own
# make target alone runs it.
#
# The tests spend much of their time waiting (on X servers, window managers, timers and loopback servers), and a
# build uses every processor it is given. So each build that later tests need is made while the tests before them
# run, under SCHED_IDLE (chrt --idle): it takes only the processor time the tests leave unused, and a test that wakes
# has the processor at once, as on a quiet machine. Each step still waits for what it needs: the sanitizer tests for
# their tree. The packager's build, needed last, begins once the sanitizer tree is built, in the idle time left. A
# background build's output is printed once it has ended; a failed one fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
make_cmd=${MAKE:-make}
logs=${BUILD:-build}/background-logs
mkdir -p "$logs"

background=()
stop_background() {
  for pid in "${background[@]}"; do
    kill -- "-$pid" 2>/dev/null || true
  done
}
trap stop_background EXIT
# Each background build runs in a process group of its own, so that a failure elsewhere ends it whole.
set -m

declare -A pid_of

# start_idle <name> <make targets...>: the targets made in the background at the idle priority.
start_idle() {
  local name=$1
  shift
  chrt --idle 0 "$make_cmd" "$@" >"$logs/$name.log" 2>&1 &
  background+=($!)
  pid_of[$name]=$!
  echo "== $name: $* built beside the tests at the idle priority ($logs/$name.log)"
}

# start_idle_after <earlier name> <name> <make targets...>: the same, begun once that earlier background build has
# ended, so that the later one takes only the idle time the earlier one leaves, never time that tests wait for.
start_idle_after() {
  local earlier=$1 name=$2
  shift 2
  (
    tail --pid="${pid_of[$earlier]}" -f /dev/null
    exec chrt --idle 0 "$make_cmd" "$@"
  ) >"$logs/$name.log" 2>&1 &
  background+=($!)
  pid_of[$name]=$!
  echo "== $name: $* built beside the tests at the idle priority, after $earlier ($logs/$name.log)"
}

# finish_idle <name>: waits for that background build and prints its output; its failure ends the run.
finish_idle() {
  local name=$1 pid=${pid_of[$1]} status=0
  wait "$pid" || status=$?
  local left=()
  for other in "${background[@]}"; do [ "$other" = "$pid" ] || left+=("$other"); done
  background=("${left[@]}")
  echo "== $name: its output"
  cat "$logs/$name.log"
  if [ "$status" -ne 0 ]; then
    echo "== $name failed (exit status $status)"
    exit "$status"
  fi
}

"$make_cmd" format-check
start_idle sanitizer-build build-asan
start_idle_after sanitizer-build package-build build-package
"$make_cmd" test-main
finish_idle sanitizer-build
start_idle benchmarks-and-thread-sanitizer-build bench build-tsan
"$make_cmd" test-asan
finish_idle benchmarks-and-thread-sanitizer-build
"$make_cmd" test-tsan
finish_idle package-build
"$make_cmd" test-package
