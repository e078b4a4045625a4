#!/usr/bin/env bash
# Start-up time: the first frame of `gearfront --headless --frames 1
# --virtual-clock` (the program from start to exit, one frame drawn), and a
# warm `./run.sh` (everything built: the dependency check, the build check
# and the same run). Ten runs each; prints the medians in milliseconds.
#   bench/startup.sh [PROGRAM]    (default: build/release/app/gearfront,
#                                  which a first ./run.sh builds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build/release/app/gearfront}
runs=10
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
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
"$root/run.sh" "${args[@]}" >/dev/null 2>&1
echo "first frame (gearfront ${args[*]}): $(timeRuns "$program" "${args[@]}" | median) ms, median of $runs"
echo "warm ./run.sh ${args[*]}: $(timeRuns "$root/run.sh" "${args[@]}" | median) ms, median of $runs"
echo "load: $(uptime | sed 's/.*load average: //')"
