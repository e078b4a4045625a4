#!/usr/bin/env bash
# The two ends of a CTest run's temporary folder (TMPDIR of every test, inside
# the build folder).
#   test-tmp.sh start FOLDER  makes it and stamps the run's start.
#   test-tmp.sh end FOLDER    clears it, scratch directories that death tests'
#                             children could not remove included, and fails
#                             when a test of the run left a "gearfront-test-*"
#                             directory in the system's temporary folder.
set -euo pipefail
what=$1
folder=$2
stamp="$folder.started"
case "$what" in
  start)
    mkdir -p "$folder"
    touch "$stamp"
    ;;
  end)
    find "$folder" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
    system="${TMPDIR:-/tmp}"
    [[ -f "$stamp" ]] || { echo "test-tmp: no start stamp $stamp"; exit 1; }
    left=$(find "$system" -mindepth 1 -maxdepth 1 -name 'gearfront-test-*' -newer "$stamp" 2>/dev/null | sort)
    if [[ -n "$left" ]]; then
      echo "test-tmp: scratch directories this run left in $system ($(wc -l <<<"$left")):"
      echo "$left"
      exit 1
    fi
    echo "test-tmp: $folder cleared; nothing of this run is left in $system"
    ;;
  *)
    echo "usage: test-tmp.sh start|end FOLDER" >&2
    exit 2
    ;;
esac
