#!/usr/bin/env bash
# The dynamic symbols a shared library (libZelkWin.so, libZelkGrph.so)
# defines are exactly the routines of its export list, all with C linkage.
set -euo pipefail
lib=$1 map=$2
expected=$(sed -n '/global:/,/local:/p' "$map" | grep -v -E 'global:|local:' |
           tr ' ;' '\n\n' | grep -E '^[A-Za-z_][A-Za-z0-9_]*$' | sort)
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sed 's/@.*//' | grep -v '^$' | sort -u)
if [ "$expected" != "$actual" ]; then
  echo "exports differ (< expected, > actual):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
echo "$(echo "$actual" | wc -l) exports, all C routines"
