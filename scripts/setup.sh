#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Kestrelmoor.
# Safe to run again: it only asks apt-get for what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libwxgtk3.2-dev libwxgtk-webview3.2-dev libwxsqlite3-3.2-dev libsqlite3-dev libgtk-3-dev libpoppler-glib-dev
  libsodium-dev libcurl4-openssl-dev libtracker-sparql-3.0-dev tracker-miner-fs dbus-daemon
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick weston
  adwaita-icon-theme desktop-file-utils shared-mime-info python3
  at-spi2-core python3-pyatspi
  lintian
  gettext locales wx3.2-i18n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# A fresh machine often runs its own updates at boot: while another package manager holds
# the dpkg or apt lock, apt-get is run again after a pause instead of giving up. apt waits
# for the dpkg lock itself too (DPkg::Lock::Timeout), but not for every lock it takes.
lock_wait=${KM_APT_LOCK_WAIT:-1800}   # seconds to wait for the lock in all
lock_pause=${KM_APT_LOCK_PAUSE:-10}   # seconds between tries
apt_get() {
  local deadline=$((SECONDS + lock_wait)) err rc
  err=$(mktemp)
  while :; do
    rc=0
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_pause" "$@" 2>"$err" || rc=$?
    cat "$err" >&2
    if [ "$rc" -eq 0 ]; then
      rm -f "$err"
      return 0
    fi
    if ! grep -qiE 'could not get lock|unable to acquire the dpkg frontend lock|unable to lock|is another process using it' "$err"; then
      rm -f "$err"
      return "$rc"
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "setup.sh: another package manager still holds the package lock after ${lock_wait} s; run this script again once it has finished." >&2
      rm -f "$err"
      return "$rc"
    fi
    echo "setup.sh: another package manager is busy (the package lock is held); trying again in ${lock_pause} s..." >&2
    sleep "$lock_pause"
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  apt_get update -q
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

# The translation tests run the program under German and French locales. Each is generated
# only where the machine lacks it, so a system that has them is left as it is.
for loc in de_DE fr_FR; do
  if ! locale -a 2>/dev/null | grep -qix "$loc\.utf-\?8"; then
    if ! command -v localedef >/dev/null 2>&1; then
      echo "setup.sh: localedef is missing, so $loc.UTF-8 cannot be generated" >&2
      continue
    fi
    echo "Generating the locale $loc.UTF-8"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" localedef -i "$loc" -c -f UTF-8 "$loc.UTF-8" || echo "setup.sh: $loc.UTF-8 could not be generated" >&2
  fi
done
