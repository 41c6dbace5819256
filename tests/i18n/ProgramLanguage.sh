#!/usr/bin/env bash
# ProgramLanguage.sh KESTRELMOOR
# The program's --help in German and French, as a user with that LANG starts it, and in English
# under the C locale.
set -u
program=$1
status=0
check() {
  local lang=$1 text=$2 out
  out=$(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$lang" "$program" --help 2>&1)
  if ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: under LANG=$lang --help does not say \"$text\":"
    echo "$out"
    status=1
  fi
}
check de_DE.UTF-8 "Aufruf: kestrelmoor"
check fr_FR.UTF-8 "Utilisation : kestrelmoor"
check C "Usage: kestrelmoor"
[ $status -eq 0 ] && echo "--help speaks German, French and English"
exit $status
