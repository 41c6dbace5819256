#!/usr/bin/env bash
# Builds the Debian package from the build tree into a directory of its own and runs lintian on
# it: any error (E:) fails; hardening and other notes are printed for the reader.
set -euo pipefail
build_dir=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb --contents "$deb")
grep -q ' ./usr/share/doc/kestrelmoor/copyright$' <<<"$contents" || { echo "no copyright file"; exit 1; }
# The preview module where the program looks for it: ../lib/kestrelmoor from /usr/bin.
grep -q ' ./usr/lib/kestrelmoor/kestrelmoor-preview.so$' <<<"$contents" || { echo "no preview module"; exit 1; }
report=$(lintian --tag-display-limit 0 -I "$deb" 2>&1 | grep -v 'running with root privileges' || true)
echo "$report"
if grep -q '^E: ' <<<"$report"; then
  exit 1
fi
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-pie hardening-no-relro \
           binary-has-unneeded-section; do
  if grep -q "$tag" <<<"$report"; then
    echo "unexpected: $tag"
    exit 1
  fi
done
