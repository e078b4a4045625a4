#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments are
# passed to the program (see `./run.sh --help`); it runs in the directory the
# command was given from, so relative paths such as `--screenshot out.png`
# mean what they mean there.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)

"$root/tools/install-deps.sh"

build="$root/build/release"
# Configured once: the build itself configures again when a CMake file changed.
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEARFRONT_TESTS=OFF -DGEARFRONT_BENCH=OFF >/dev/null
fi
# The build's output is no output of the game: it goes to standard error,
# and a build with nothing to do says nothing.
cmake --build "$build" --target gearfront | sed '/^ninja: no work to do\.$/d' >&2
exec "$build/app/gearfront" "$@"
