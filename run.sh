#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments are
# passed to the program (see `./run.sh --help`); it runs in the directory the
# command was given from, so relative paths such as `--screenshot out.png`
# mean what they mean there.
set -euo pipefail
case "$0" in */*) root="${0%/*}" ;; *) root=. ;; esac
root=$(cd "$root" && pwd)

"$root/tools/install-deps.sh"

build="$root/build/release"
# Configured once: the build itself configures again when a CMake file changed.
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEARFRONT_TESTS=OFF -DGEARFRONT_BENCH=OFF >/dev/null
fi
program="$build/app/gearfront"
# Even a build with nothing to do takes CMake's look through every globbed
# source folder. It is skipped while nothing the game is built from is newer
# than the last build run from here: a file added or removed changes its
# folder's time, and a reconfigure the build files'. The mark is taken before
# the build, so what is edited during it counts as newer next time.
built="$build/run.sh.built"
sources=("$root/CMakeLists.txt" "$root/cmake" "$root/engine" "$root/qk" "$root/Classes" "$root/app"
         "$build/CMakeCache.txt" "$build/build.ninja")
if [[ ! -x "$program" || ! -f "$built" ]] || [[ -n "$(find "${sources[@]}" -newer "$built" -print -quit)" ]]; then
  : >"$built.next"
  # The build's output is no output of the game: it goes to standard error,
  # and a build with nothing to do says nothing.
  cmake --build "$build" --target gearfront | sed '/^ninja: no work to do\.$/d' >&2
  mv "$built.next" "$built"
fi
exec "$program" "$@"
