#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sondel in the folder this was
# run from: its save, print and metafile dialogs open there, and its files
# go there, not among the sources.
set -euo pipefail
here=$PWD
checkout=$(cd "$(dirname "$0")/.." && pwd)
cd "$checkout"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target sondel
cd "$here"
exec "$checkout/build/sondel/sondel" "$@"
