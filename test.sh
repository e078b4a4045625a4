#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test configuration and runs
# every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGEARFRONT_SANITIZE=ON >/dev/null
cmake --build "$build"

# Headless: no X server, no sound card, no shader cache left behind. (The
# tests themselves keep HOME and the XDG folders inside the build folder.)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"

# The texture cache's loader thread under ThreadSanitizer: a small build of
# its tests alone, run first so the summary of every test closes the output.
# LP_NUM_THREADS=0 keeps Mesa's own threads out of the run.
tsan=build/tsan
cmake -S . -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGEARFRONT_TSAN=ON >/dev/null
cmake --build "$tsan" --target engine_tsan_tests
LP_NUM_THREADS=0 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$tsan/tests/engine_tsan_tests"

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
