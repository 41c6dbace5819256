#!/usr/bin/env bash
# Runs a command with GTK on Wayland: in a weston nested in the X server of $DISPLAY (its seat
# has the X server's keyboard and pointer), with GDK_BACKEND=wayland. The X display stays set
# for tools that drive the seat (xdotool). Weston ends with the command; its status is the
# command's.
set -euo pipefail
[ -n "${DISPLAY:-}" ] || { echo "with-weston.sh: needs an X display to nest weston in" >&2; exit 2; }
runtime=$(mktemp -d "${TMPDIR:-/tmp}/kestrelmoor-weston-XXXXXX")
chmod 700 "$runtime"
socket=kestrelmoor-$$
XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime weston --backend=x11-backend.so --socket="$socket" \
  --idle-time=0 --width=1280 --height=1000 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
stop() {
  kill "$weston_pid" 2>/dev/null || true
  wait "$weston_pid" 2>/dev/null || true
  rm -rf "$runtime"
}
trap stop EXIT
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
  echo "with-weston.sh: weston did not start:" >&2
  cat "$runtime/weston.log" >&2
  exit 2
fi
status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket GDK_BACKEND=wayland "$@" || status=$?
exit $status
