#!/bin/sh
# Runs the dialog tests that the filter names (the placement tests, say) of the programs' test suites on a screen of
# its own under Xvfb, with a window manager or without one. The suites run with a display, so their dialogs and
# message boxes are GTK windows.
# dialog_on_screen_check.sh <width>x<height> <window manager program, or none> <work folder> <gtest filter> \
#     <test program>...
set -e
screen=$1 manager=$2 work=$3
export TESTS_FILTER="$4"
shift 4
here=$(cd "$(dirname "$0")" && pwd)
# GTK's libraries keep some allocations for the whole run; the sanitizer build's leak checker lets them be.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/gtk_leaks.supp"
rm -rf "$work" && mkdir -p "$work"
cd "$work"
exec xvfb-run -a -s "-screen 0 ${screen}x24" sh -c '
  here=$1 manager=$2
  shift 2
  # The window manager, once it holds the screen (window_manager.py).
  if [ "$manager" != none ]; then
    "$manager" >/dev/null 2>&1 & managerRun=$!
    python3 "$here/window_manager.py" "$managerRun" "$manager" || exit 1
  fi
  status=0
  for tests in "$@"; do
    VEL_HEADLESS=0 VEL_REGISTRY_FILE="$PWD/registry.reg" "$tests" --gtest_filter="$TESTS_FILTER" >output.txt 2>&1 ||
      status=1
    cat output.txt
    # A filter that matches nothing passes as well, and so does a test skipped: each test must have run.
    grep -q "^\[  PASSED  \] [1-9][0-9]* test" output.txt || status=1
    ! grep -q "^\[  SKIPPED \]" output.txt || status=1
  done
  [ -n "$managerRun" ] && kill "$managerRun"
  exit $status' run "$here" "$manager" "$@"
