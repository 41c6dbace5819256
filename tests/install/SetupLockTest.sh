#!/usr/bin/env bash
# scripts/setup.sh against stand-ins for dpkg-query, apt-get and sudo: while another package
# manager holds the lock it tries again instead of failing, and gives up with a message only
# after the time it was given.
set -u
script="$1/scripts/setup.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
printf 'deinstall ok config-files'
STUB
cat >"$work/bin/sudo" <<'STUB'
#!/bin/sh
exec "$@"
STUB
# Fails with apt's lock message while $work/locked holds a number above 0, counting it down.
cat >"$work/bin/apt-get" <<STUB
#!/bin/sh
echo "\$*" >>"$work/calls"
n=\$(cat "$work/locked" 2>/dev/null || echo 0)
if [ "\$n" -gt 0 ]; then
  echo \$((n - 1)) >"$work/locked"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
exit 0
STUB
chmod +x "$work/bin/"*
fail() { echo "FAIL: $*"; exit 1; }

# The lock goes after two tries: the set-up waits and completes.
echo 2 >"$work/locked"
PATH="$work/bin:$PATH" KM_APT_LOCK_PAUSE=0 bash "$script" >"$work/out" 2>&1 || { cat "$work/out"; fail "setup.sh gave up while the lock was held"; }
grep -q "another package manager is busy" "$work/out" || fail "no word about waiting"
[ "$(grep -c ' update' "$work/calls")" -eq 3 ] || fail "update was not tried again: $(cat "$work/calls")"
grep -q ' install' "$work/calls" || fail "nothing was installed"

# A lock that stays: it stops after the time given, saying why.
rm -f "$work/calls"
echo 1000 >"$work/locked"
if PATH="$work/bin:$PATH" KM_APT_LOCK_PAUSE=0 KM_APT_LOCK_WAIT=0 bash "$script" >"$work/out" 2>&1; then
  fail "setup.sh succeeded without installing"
fi
grep -q "still holds the package lock" "$work/out" || fail "no message: $(cat "$work/out")"
! grep -q ' install' "$work/calls" || fail "install ran although update failed"

# Another failure is not waited for.
rm -f "$work/calls"
echo 0 >"$work/locked"
printf '#!/bin/sh\necho "E: Unable to locate package libfoo" >&2\nexit 100\n' >"$work/bin/apt-get"
if PATH="$work/bin:$PATH" KM_APT_LOCK_PAUSE=0 bash "$script" >"$work/out" 2>&1; then
  fail "an apt error was taken for success"
fi
! grep -q "another package manager is busy" "$work/out" || fail "waited on an error that is no lock"
echo "PASS"
