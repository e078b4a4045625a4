#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments are
# passed to the program (see `./run.sh --help`).
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEARFRONT_TESTS=OFF -DGEARFRONT_BENCH=OFF >/dev/null
cmake --build "$build" --target gearfront
exec "$build/app/gearfront" "$@"
