#!/usr/bin/env bash
# Remakes every picture under assets/ from the scripts in tools/art, the same
# bytes on every run. `--check` builds everything twice and fails on any pixel
# that differs. Needs the optional art packages: tools/install-deps.sh --art.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Blender is checked by build.py, and only when units or towers are rendered.
command -v /usr/bin/python3 >/dev/null || { echo "art: /usr/bin/python3 is missing; run tools/install-deps.sh --art" >&2; exit 1; }
/usr/bin/python3 -c 'import numpy, PIL, cairo' 2>/dev/null \
  || { echo "art: python3-numpy, python3-pil or python3-cairo is missing; run tools/install-deps.sh --art" >&2; exit 1; }
# Blender's own Python finds the system modules through the usual path.
export PYTHONDONTWRITEBYTECODE=1
# Fixed string hashing: set iteration order then cannot differ between runs
# (Blender's own Python already runs with a fixed seed).
export PYTHONHASHSEED=0
exec /usr/bin/python3 tools/art/build.py "$@"
