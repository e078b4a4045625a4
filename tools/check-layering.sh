#!/usr/bin/env bash
# Fails when a layer includes a layer above it, or when code outside the
# platform layer includes a platform library's header directly.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
status=0
report() { echo "layering: $1"; status=1; }

while IFS= read -r hit; do report "engine reaches up: $hit"; done \
  < <(grep -rnE '#include\s*[<"](qk|Classes)/' engine 2>/dev/null)
while IFS= read -r hit; do report "qk reaches up: $hit"; done \
  < <(grep -rnE '#include\s*[<"]Classes/' qk 2>/dev/null)
platform='#include\s*[<"](SDL|SDL2/|EGL/|libavformat|libavcodec|libswresample|libavutil|fontconfig/)'
while IFS= read -r hit; do report "platform header outside engine/platform/linux: $hit"; done \
  < <(grep -rnE "$platform" engine qk Classes app 2>/dev/null | grep -v '^engine/platform/linux/')
exit $status
