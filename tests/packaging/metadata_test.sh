#!/usr/bin/env bash
# Validates the desktop entry and the metainfo, checks the metainfo's screenshots against the
# committed ones, the icons against the sizes their names give, and that the manual page documents
# every flag of --help.
# Usage: metadata_test.sh BUILD_DIR SOURCE_DIR APP_ID
set -euo pipefail
build=$1 source=$2 app=$3
. "$(dirname "$0")/headless_deal.sh"

desktop-file-validate "$build/packaging/$app.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$build/packaging/$app.metainfo.xml" || fail "the metainfo is not valid"

# Every screenshot named is one taken by tools/screenshots.sh, at the size the metainfo states; every
# theme icon has the size its name gives (launchers scale or pass over a wrong one without a word).
python3 - "$build/packaging/$app.metainfo.xml" "$source/packaging" <<'PY' || fail "screenshots or icons"
import glob, os, re, struct, sys, xml.etree.ElementTree as ET

def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path} is not a PNG")
    return struct.unpack(">II", head[16:24])

images = ET.parse(sys.argv[1]).getroot().findall("screenshots/screenshot/image")
if not images:
    sys.exit("no screenshots in the metainfo")
for image in images:
    path = os.path.join(sys.argv[2], "screenshots", os.path.basename(image.text.strip()))
    if png_size(path) != (int(image.get("width")), int(image.get("height"))):
        sys.exit(f"{path} is {png_size(path)}, the metainfo says {image.get('width')}x{image.get('height')}")

pngs = glob.glob(os.path.join(sys.argv[2], "icons", "sudoku-*.png"))
if len(pngs) < 5:
    sys.exit("too few icon sizes")
for path in pngs:
    n = int(re.search(r"sudoku-(\d+)\.png$", path).group(1))
    if png_size(path) != (n, n):
        sys.exit(f"{path} is not {n}x{n}")
svg = ET.parse(os.path.join(sys.argv[2], "icons", "sudoku.svg")).getroot()
if svg.tag != "{http://www.w3.org/2000/svg}svg" or len(svg.get("viewBox", "").split()) != 4:
    sys.exit("sudoku.svg is no SVG with a view box")
PY

flags=$("$build/sudoku" --help | grep -o -- '--[a-z-]*' | sort -u)
[ -n "$flags" ] || fail "--help lists no flags"
for flag in $flags; do
  grep -qF -- "${flag//-/\\-}" "$source/packaging/sudoku.6.in" || fail "the manual page does not document $flag"
done
echo "desktop entry, metainfo, screenshots and manual page agree"
