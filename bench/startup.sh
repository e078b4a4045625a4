#!/usr/bin/env bash
# Start-up time: the first frame of `gearfront --headless --frames 1
# --virtual-clock` (the program from start to exit, one frame drawn), and a
# warm `./run.sh` (everything built: the dependency check, the build check
# and the same run). Ten runs each; prints the medians in milliseconds.
# The game is timed twice: with Mesa's shader cache warm, as every start
# after a player's first one, and with it off, as the first. The floor is a
# program of the engine's libraries that only opens the same GL context and
# shows one cleared frame: what llvmpipe and the loader cost any program.
#   bench/startup.sh [PROGRAM [FLOOR]]
#     PROGRAM  default build/release/app/gearfront, which ./run.sh builds
#     FLOOR    default build/bench/bench/startup_floor (a build with
#              -DGEARFRONT_BENCH=ON, as the README's benchmark section says)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/release/app/gearfront}
floor=${2:-$root/build/bench/bench/startup_floor}
runs=10
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
args=(--headless --frames 1 --virtual-clock)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The runs' settings and save file stay in the scratch folder, not the
# user's own.
export XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config"

# Milliseconds of each of $runs runs of the command, one a line.
timeRuns() {
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
  done
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

[[ -x "$program" ]] || { echo "startup: no program at $program (run ./run.sh once)" >&2; exit 1; }
# Warms the build check and the shader cache.
"$root/run.sh" "${args[@]}" >/dev/null 2>&1
echo "first frame (gearfront ${args[*]}): $(timeRuns "$program" "${args[@]}" | median) ms, median of $runs"
echo "warm ./run.sh ${args[*]}: $(timeRuns "$root/run.sh" "${args[@]}" | median) ms, median of $runs"
echo "first frame, shader cache off: $(MESA_SHADER_CACHE_DISABLE=true timeRuns "$program" "${args[@]}" | median) ms, median of $runs"
if [[ -x "$floor" ]]; then
  "$floor" >/dev/null 2>&1
  echo "floor (GL context, one cleared frame): $(timeRuns "$floor" | median) ms, median of $runs"
else
  echo "floor: no program at $floor (configure build/bench with -DGEARFRONT_BENCH=ON and build startup_floor)"
fi
echo "load: $(uptime | sed 's/.*load average: //')"
