#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only those that are missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev sqlite3 libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libpugixml-dev libcurl4-openssl-dev nlohmann-json3-dev libzip-dev
  libssl-dev
  openjdk-17-jdk-headless
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libqqwing-dev python3 xvfb xauth xdotool x11-utils libx11-dev
  python3-pil python3-fonttools sox lame
  desktop-file-utils appstream dpkg-dev file
  time
  curl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
