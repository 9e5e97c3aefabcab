#!/usr/bin/env bash
# Sets up a fresh machine and makes the game's Debian package: built apart from the test build, in
# build-deb/, with the compiler and linker flags Debian builds packages with (dpkg-buildflags, all
# hardening on), without the tests, and written to build/lumen-sudoku_VERSION_ARCH.deb.
# Usage: tools/package.sh [OUT_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build}"

tools/install-deps.sh
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
# CMake reads CFLAGS, CXXFLAGS and LDFLAGS on the first configure only; CPPFLAGS it does not read.
if [ ! -f build-deb/CMakeCache.txt ]; then
  CFLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" CXXFLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" LDFLAGS="$(flags LDFLAGS)" \
    cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=None -DSUDOKU_TESTS=OFF >/dev/null
fi
cmake --build build-deb -j "$(nproc)"
mkdir -p "$out"
(cd build-deb && cpack -G DEB -B "$PWD/package" >/dev/null)
cp build-deb/package/*.deb "$out/"
ls "$out"/*.deb
