#!/usr/bin/env bash
# Runs one test program for CTest. Under load, LeakSanitizer's tracer can
# crash while it stops the process's threads at exit ("Tracer caught signal
# 11"), as the GL driver's threads wind down, after every test in the run has
# passed: that is not a leak report but a leak check that could not run. Such
# a run is tried again, up to three times, and then once without the leak
# check, saying so; any other outcome, a real leak report included, is final.
set -u
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
tracer_crashed() {
  grep -q 'LeakSanitizer has encountered a fatal error' "$err" &&
    ! grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$err"
}
for attempt in 1 2 3 4; do
  if [[ $attempt -eq 4 ]]; then
    echo "run-test: LeakSanitizer's tracer crashed three times; running without the leak check" >&2
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  fi
  "$@" >"$out" 2>"$err"
  rc=$?
  cat "$out"
  cat "$err" >&2
  if [[ $rc -eq 0 ]] || ! tracer_crashed; then
    exit "$rc"
  fi
  echo "run-test: LeakSanitizer's tracer crashed at exit (run $attempt)" >&2
done
exit "$rc"
