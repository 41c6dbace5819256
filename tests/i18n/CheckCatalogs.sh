#!/usr/bin/env bash
# CheckCatalogs.sh PO-DIR GENERATED-POT
# Fails when a text marked in the sources is missing from PO-DIR/kestrelmoor.pot, when a
# catalog of PO-DIR/LINGUAS leaves a text untranslated or fuzzy, or when a translation does
# not fit its text (placeholders, plural forms).
set -uo pipefail
po=$1
generated=$2
status=0
fail() { echo "FAIL: $*"; status=1; }

if [ ! -s "$generated" ]; then
  echo "FAIL: $generated is missing: build first (it is made by the build)"
  exit 1
fi

# msgcmp reports every text of the second file that the first lacks.
if ! out=$(msgcmp --use-untranslated "$po/kestrelmoor.pot" "$generated" 2>&1); then
  fail "po/kestrelmoor.pot lacks texts marked in the sources (run the update-po target):"
  echo "$out"
fi

langs=$(grep -v '^#' "$po/LINGUAS" | tr -s ' \n' ' ')
[ -n "${langs// }" ] || fail "po/LINGUAS names no language"
for lang in $langs; do
  file="$po/$lang.po"
  if [ ! -f "$file" ]; then
    fail "$file is missing"
    continue
  fi
  # Untranslated and fuzzy entries count as missing here.
  if ! out=$(msgcmp "$file" "$generated" 2>&1); then
    fail "$lang.po does not translate every text:"
    echo "$out"
  fi
  if ! out=$(msgfmt --check --statistics -o /dev/null "$file" 2>&1); then
    fail "$lang.po has translations that do not fit their texts:"
    echo "$out"
  elif grep -qE 'untranslated|fuzzy' <<<"$out"; then
    fail "$lang.po: $out"
  fi
done

[ $status -eq 0 ] && echo "Catalogs complete: $langs"
exit $status
