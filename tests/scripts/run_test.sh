#!/usr/bin/env bash
# scripts/run.sh as a user runs it, from a folder of their own: Sondel must
# start in that folder, with the arguments given. The script runs unchanged
# in a copy of the checkout's layout whose install and build steps are
# stand-ins (the real tree is not rebuilt under the test run); its Sondel is
# the built one, offscreen, ended once it is seen running.
#
# Arguments: the source folder, the built Sondel.
set -uo pipefail
source=$(realpath "$1") sondel=$(realpath "$2")
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

checkout=$work/checkout
mkdir -p "$checkout/scripts" "$checkout/build/sondel" "$work/bin" "$work/user's folder"
cp "$source/scripts/run.sh" "$checkout/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$checkout/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
chmod +x "$checkout/scripts/install-deps.sh" "$work/bin/cmake"
ln -s "$sondel" "$checkout/build/sondel/sondel"

cd "$work/user's folder" || exit 1
PATH=$work/bin:$PATH QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=$work \
  "$checkout/scripts/run.sh" first "second argument" </dev/null >"$work/run.log" 2>&1 &
pid=$!
# The script execs Sondel: the same process, once its program is Sondel.
for _ in $(seq 200); do
  [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == "$sondel" ]] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [[ $(readlink "/proc/$pid/exe" 2>/dev/null) != "$sondel" ]]; then
  echo "FAIL Sondel did not start"
  cat "$work/run.log"
  exit 1
fi
cwd=$(readlink "/proc/$pid/cwd")
mapfile -d '' args <"/proc/$pid/cmdline"
failed=0
if [[ $cwd == "$work/user's folder" ]]; then
  echo "ok   Sondel runs in the folder run.sh was run from"
else
  echo "FAIL Sondel runs in $cwd, not in $work/user's folder"
  failed=1
fi
if [[ ${#args[@]} -eq 3 && ${args[1]} == first && ${args[2]} == "second argument" ]]; then
  echo "ok   the arguments reach Sondel as given"
else
  echo "FAIL Sondel's arguments: ${args[*]:1}"
  failed=1
fi
exit $failed
