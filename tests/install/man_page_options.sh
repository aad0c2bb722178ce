#!/usr/bin/env bash
# man_page_options.sh DORNO7 MANPAGE: each --option of the usage has an entry
# (a line after .TP starting with the option in bold) in the manual page.
set -u
usage=$("$1" --help) || { echo "dorno7 --help failed"; exit 1; }
options=$(grep -o -- '--[a-z][a-z-]*' <<<"$usage" | sort -u)
[ -n "$options" ] || { echo "no options in the usage"; exit 1; }
entries=$(awk 'after { print; after = 0 } /^\.TP$/ { after = 1 }' "$2") || exit 1
missing=0
for o in $options; do
  roff='\fB'${o//-/\\-}
  found=0
  while IFS= read -r e; do
    [[ "$e" == "$roff\\fR"* || "$e" == "$roff "* ]] && found=1
  done <<<"$entries"
  [ $found -eq 1 ] || { echo "missing from $2: $o"; missing=1; }
done
echo "$(wc -w <<<"$options") options checked"
exit $missing
