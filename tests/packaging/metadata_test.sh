#!/usr/bin/env bash
# Validates the desktop entry, the metainfo and the manual pages, checks the metainfo's screenshots
# against the committed ones, the icons against the sizes their names give, that the manual page
# documents every option of --help, and that a software-centre build keeps the screenshots.
# Usage: metadata_test.sh BUILD_DIR SOURCE_DIR APP_ID PROGRAM
set -euo pipefail
build=$1 source=$2 app=$3 program=$4
. "$(dirname "$0")/headless_deal.sh"
work="$(mktemp -d)"
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# Both validators print nothing when all is well: no error, no warning, no pedantic remark.
out=$(desktop-file-validate "$build/packaging/$app.desktop" 2>&1) && [ -z "$out" ] ||
  fail "the desktop entry is not clean: $out"
out=$(appstreamcli validate --pedantic --no-net --no-color "$build/packaging/$app.metainfo.xml" 2>&1) ||
  fail "the metainfo is not valid: $out"
[ "$out" = "✔ Validation was successful." ] || fail "the metainfo is not clean: $out"
for page in "$build/packaging/$program.6" "$build/packaging/sudoku-explain.6"; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) && [ -z "$out" ] ||
    fail "$page has faults: $out"
done

# Every screenshot named is one taken by tools/screenshots.sh, at the size the metainfo states; every
# theme icon has the size its name gives (launchers scale or pass over a wrong one without a word).
python3 - "$build/packaging/$app.metainfo.xml" "$source/packaging" "$program" <<'PY' || fail "screenshots or icons"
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

pngs = glob.glob(os.path.join(sys.argv[2], "icons", sys.argv[3] + "-*.png"))
if len(pngs) < 5:
    sys.exit("too few icon sizes")
for path in pngs:
    n = int(re.search(r"-(\d+)\.png$", path).group(1))
    if png_size(path) != (n, n):
        sys.exit(f"{path} is not {n}x{n}")
svg = ET.parse(os.path.join(sys.argv[2], "icons", sys.argv[3] + ".svg")).getroot()
if svg.tag != "{http://www.w3.org/2000/svg}svg" or len(svg.get("viewBox", "").split()) != 4:
    sys.exit("the SVG icon has no view box")
PY

flags=$("$build/$program" --help | grep -o -- '--[a-z-]*' | sort -u)
[ -n "$flags" ] || fail "--help lists no options"
for flag in $flags; do
  grep -qF -- "${flag//-/\\-}" "$source/packaging/$program.6.in" || fail "the manual page does not document $flag"
done

# A software-centre build (appstreamcli compose) fetches each screenshot from the home page and
# drops the ones it cannot fetch. Served from loopback in place of the home page, as a release
# publishes them, all of them must stay.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
mkdir -p "$work/site/screenshots"
cp "$source"/packaging/screenshots/*.png "$work/site/screenshots/"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/http.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  port=$(grep -o 'port [0-9]*' "$work/http.log" | head -n 1 | cut -d' ' -f2) && [ -n "$port" ] && break
  sleep 0.1
done
[ -n "${port:-}" ] || fail "the loopback web server did not start: $(cat "$work/http.log")"
homepage=$(sed -n 's#.*<url type="homepage">\(.*\)</url>.*#\1#p' "$build/packaging/$app.metainfo.xml")
sed -i "s#$homepage#http://127.0.0.1:$port/#g" "$work/root/usr/share/metainfo/$app.metainfo.xml"
(cd "$work" && appstreamcli compose --no-color --result-root="$work/out" --hints-dir="$work/hints" --origin=check root) \
  >"$work/compose.txt" 2>&1 || fail "appstreamcli compose failed: $(cat "$work/compose.txt")"
kept=$(zcat "$work"/out/usr/share/swcatalog/xml/check.xml.gz | grep -c '<screenshot[ >]' || true)
expected=$(grep -c '<screenshot[ >]' "$build/packaging/$app.metainfo.xml")
[ "$kept" -eq "$expected" ] ||
  fail "compose kept $kept of $expected screenshots: $(grep -h -A3 'screenshot' "$work"/hints/*.yaml | head -20)"
echo "desktop entry, metainfo, screenshots and manual pages agree; compose kept all $kept screenshots"
