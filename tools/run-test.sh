#!/usr/bin/env bash
# Runs one test program for CTest. Under load, LeakSanitizer's tracer can
# crash while it stops the process's threads at exit ("Tracer caught signal
# 11"), after every test in the run has passed: that is not a leak report but
# a leak check that could not run. Such a run is tried again, up to three
# times; any other outcome, a real leak report included, is final.
set -u
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for attempt in 1 2 3; do
  "$@" >"$out" 2>"$err"
  rc=$?
  cat "$out"
  cat "$err" >&2
  if [[ $rc -eq 0 ]] || ! grep -q 'LeakSanitizer has encountered a fatal error' "$err" ||
     grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$err"; then
    exit "$rc"
  fi
  echo "run-test: LeakSanitizer's tracer crashed at exit; running again ($attempt of 3)" >&2
done
exit "$rc"
