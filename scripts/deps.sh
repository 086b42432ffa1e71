#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Fast when everything is already there: apt is only called for what is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build ccache pkg-config clang
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-webengine-dev libqt6webenginecore6-bin
  libgl-dev libopencv-core-dev libopencv-imgproc-dev libarchive-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev fonts-noto-cjk sqlite3
  xvfb xdotool openbox x11-utils imagemagick desktop-file-utils python3 python3-pil
  qt6-translations-l10n
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
