#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format asks for; the
# report names each file and line. Fix with: clang-format -i FILE
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
command -v clang-format >/dev/null || { echo "format: clang-format is not installed"; exit 1; }
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
