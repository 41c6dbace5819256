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
exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --repeat until-pass:2 "$@"
