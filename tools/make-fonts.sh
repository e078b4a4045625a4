#!/usr/bin/env bash
# Makes the game's four bitmap fonts under assets/fonts/ and the statistics
# display's glyph grid from Debian's DejaVu fonts (fonts-dejavu-core). The
# outputs are committed, so only someone changing them runs this.
#
#   whitefont1     DejaVu Sans Bold 36 px
#   vorbenfont2    DejaVu Sans Bold 48 px, 3 px dark stroke
#   helvetica      DejaVu Sans 28 px
#   helveticastoke DejaVu Sans 28 px, 2 px dark stroke
#   engine/base/internal/StatsGlyphImage.cpp  DejaVu Sans Mono 20 px in
#                  12 x 32 cells for the codes 32 to 122
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dejavu=/usr/share/fonts/truetype/dejavu
for f in DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf; do
  [[ -f $dejavu/$f ]] || { echo "make-fonts: $dejavu/$f is missing (apt-get install -y fonts-dejavu-core)" >&2; exit 1; }
done

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
g++ -std=c++20 -O2 -I"$root" $(pkg-config --cflags freetype2 libpng) \
  "$root"/tools/fontgen/*.cpp -o "$build/fontgen" $(pkg-config --libs freetype2 libpng)

out=$root/assets/fonts
mkdir -p "$out"
"$build/fontgen" fnt "$dejavu/DejaVuSans-Bold.ttf" 36 0 "$out/whitefont1"
"$build/fontgen" fnt "$dejavu/DejaVuSans-Bold.ttf" 48 3 "$out/vorbenfont2"
"$build/fontgen" fnt "$dejavu/DejaVuSans.ttf" 28 0 "$out/helvetica"
"$build/fontgen" fnt "$dejavu/DejaVuSans.ttf" 28 2 "$out/helveticastoke"
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/LICENSE-DejaVu.txt"

grid=$root/engine/base/internal/StatsGlyphImage.cpp
"$build/fontgen" grid "$dejavu/DejaVuSansMono.ttf" 20 12 32 32 122 16 kStatsGlyphImage "$grid"
clang-format -i "$grid"
