#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only those that are missing.
# Runs apt-get as root directly, else through sudo; without either, says what to run.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev sqlite3 libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libpugixml-dev libcurl4-openssl-dev nlohmann-json3-dev libzip-dev
  libssl-dev
  openjdk-17-jdk-headless
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libqqwing-dev python3 xvfb xauth xdotool xclip x11-utils libx11-dev libxtst-dev libxdamage-dev
  python3-pil python3-fonttools sox lame
  desktop-file-utils appstream appstream-compose man-db dpkg-dev file lintian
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
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "install-deps.sh: these Debian packages are missing, and installing them needs root:" >&2
      echo "  su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
