#!/usr/bin/env bash
# Runs gearfront with and without a deployment file and checks what the ad
# start says: skipped without valid ids; with them that no network runs
# here (no start or cache is claimed), and never either id in the output. A
# --deployment file that does not exist is an error naming it.
# Usage: deployment-run.sh PROGRAM
set -uo pipefail
program=$1
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; failed=1; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$work/config" "$program" --headless --frames 2 --virtual-clock "$@" 2>&1; }

output=$(run)
grep -q "the ad network is not started" <<<"$output" || fail "no file: the skipped ad start was not said"

id=0123456789abcdef01234567
signature=0123456789abcdef0123456789abcdef01234567
printf 'ad_app_id = %s\nad_app_signature = %s\n' "$id" "$signature" >"$work/deployment.ini"
output=$(run --deployment "$work/deployment.ini")
grep -q "no ad network runs on this platform" <<<"$output" || fail "valid ids: the missing network was not said"
grep -qi "starting the\|caching an" <<<"$output" && fail "valid ids: a network start or cache was claimed where none runs"
grep -q -e "$id" -e "$signature" <<<"$output" && fail "an id reached the output"

mkdir -p "$work/config/gearfront"
cp "$work/deployment.ini" "$work/config/gearfront/deployment.ini"
grep -q "no ad network runs on this platform" <<<"$(run)" || fail "the default file's ids were not read"

output=$(run --deployment "$work/none.ini")
status=$?
[[ $status -eq 1 ]] || fail "a missing --deployment file exited $status, not 1"
grep -qF -- "--deployment $work/none.ini does not exist" <<<"$output" || fail "the missing file was not named: $output"

[[ $failed -eq 0 ]] && echo "the ad start follows the deployment file and never shows its ids"
exit $failed
