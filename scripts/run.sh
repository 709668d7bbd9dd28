#!/usr/bin/env bash
# Installs what is missing, builds, and starts the example client program in
# the window shell (Sondel takes its place once it is written).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zelk_example
exec build/examples/zelk_example "$@"
