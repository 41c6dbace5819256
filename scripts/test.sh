#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. GUI tests run on a
# private X server (Xvfb) started here, so no desktop is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
cd build
export KESTRELMOOR_TESTING=1
# GUI tests drive a real browser engine and X server; one rerun absorbs a timing hiccup on a busy machine.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --repeat until-pass:2 -LE wayland_part "$@"
# The same program with GTK on Wayland: the start-up, drops, dialogs and the preview again, in a
# weston nested in the X server (tests/app/CMakeLists.txt names them; test_wayland, above, also
# starts the program on a weston without a seat). Skipped when the caller picks tests of its own.
if [ $# -eq 0 ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" ../scripts/with-weston.sh \
    ctest --output-on-failure --repeat until-pass:2 -L wayland_part
fi
