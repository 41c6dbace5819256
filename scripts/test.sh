#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. GUI tests run on a
# private X server (Xvfb) started here, so no desktop is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build
export KESTRELMOOR_TESTING=1
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

# Runs ctest with the given arguments. GUI tests drive a real browser engine and X server, so a
# GUI test that fails gets one more run, and is named, so that a flaky test does not go unseen;
# a failing headless test fails the suite at once.
run_tests() {
  local status=0
  "$@" || status=$?
  [ $status -eq 0 ] && return 0
  local failed gui rerun=()
  failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log 2>/dev/null || true)
  gui=$(ctest -N -L 'gui|wayland_part' | sed -n 's/^ *Test *#[0-9]*: //p')
  for t in $failed; do
    if ! grep -qx "$t" <<<"$gui"; then
      echo "Failed (not a GUI test, no rerun): $t"
      return 1
    fi
    rerun+=("$t")
  done
  [ ${#rerun[@]} -gt 0 ] || return $status
  echo "Needed a rerun: ${rerun[*]}"
  "$@" --rerun-failed
}

run_tests "${xvfb[@]}" ctest --output-on-failure -LE wayland_part "$@"
# The same program with GTK on Wayland: the start-up, drops, dialogs and the preview again, in a
# weston nested in the X server (tests/app/CMakeLists.txt names them; test_wayland, above, also
# starts the program on a weston without a seat). Skipped when the caller picks tests of its own.
if [ $# -eq 0 ]; then
  run_tests "${xvfb[@]}" ../scripts/with-weston.sh ctest --output-on-failure -L wayland_part
fi
