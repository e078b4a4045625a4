#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# It asks dpkg first and calls apt-get only for what is missing, so a run on a
# machine that has everything costs some hundredths of a second.
# `--art` also installs what tools/art/build.sh needs to remake the pictures;
# building, testing and running the game never need that group.
set -euo pipefail

packages=(
  # toolchain
  g++ clang clang-format cmake ninja-build pkg-config ccache git
  # platform: window, GL context, input, audio
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  # images, fonts, text
  libpng-dev libjpeg-dev libtiff-dev libwebp-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  # data: compression, XML, hashing
  zlib1g-dev libminizip-dev libpugixml-dev libtinyxml2-dev libxxhash-dev
  # decoding ".m4a" sounds
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  # tests and benchmarks; the assets check reads pictures with PIL
  libgtest-dev libgmock-dev libbenchmark-dev xvfb python3-pil
)
if [[ "${1:-}" == "--art" ]]; then
  packages+=(blender python3-numpy python3-pil python3-cairo fonts-dejavu-core)
elif [[ $# -gt 0 ]]; then
  echo "install-deps: unknown option $1 (the only one is --art)" >&2
  exit 2
fi

# Everything was installed at the last check and dpkg has changed nothing
# since: no query at all. The mark names the list it vouches for.
case "$0" in */*) tools="${0%/*}" ;; *) tools=. ;; esac
checked="$tools/../build/install-deps.checked"
if [[ -f "$checked" && ! /var/lib/dpkg/status -nt "$checked" ]]; then
  read -r vouched <"$checked" || true
  [[ "$vouched" == "${packages[*]}" ]] && exit 0
fi

# One dpkg-query for the whole list: each call costs about 10 ms. Unknown
# names print nothing (and make it fail), so they count as missing.
declare -A installed=()
while read -r name status; do
  [[ "$status" == "install ok installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -eq 0 ]]; then
  mkdir -p "$tools/../build" && echo "${packages[*]}" >"$checked" || true
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
