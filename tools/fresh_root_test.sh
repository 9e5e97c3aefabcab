#!/usr/bin/env bash
# Installs the game's Debian package the way a player gets it, into a fresh Debian 12 root made by
# mmdebstrap, with --no-install-recommends; plays it headless there and takes a screenshot of a dealt
# board, whose clock and level label must show. Then removes the Chinese font by force and checks
# that the clock still shows. Downloads a base system, so it is no part of tools/test.sh.
# Usage (as root): tools/fresh_root_test.sh [PACKAGE.deb]   (default: makes one with tools/package.sh)
# Writes build/fresh-root/: the screenshots, the stage dumps, the game's logs and the install log.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_root_test.sh: run it as root: it makes a Debian root and runs the game inside it" >&2
  exit 2
fi
command -v mmdebstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends mmdebstrap
deb=${1:-}
if [ -z "$deb" ]; then
  tools/package.sh >/dev/null
  deb=$(ls -t build/lumen-sudoku_*.deb | head -n 1)
fi
deb=$(realpath "$deb")
out="$PWD/build/fresh-root"
rm -rf "$out"
mkdir -p "$out"

# A dealt Easy board after two seconds of play: the clock reads 00:02.
cat >"$out/play.txt" <<'SCRIPT'
wait-tag 13/0
tap-tag 13/0
wait 2
screenshot /tmp/shots/board.png
dump /tmp/shots/board.json
SCRIPT
# The game as a player starts it: no option but the headless run, from the home folder.
play() {
  echo "chroot \"\$1\" env -i HOME=/root PATH=/usr/games:/usr/bin:/bin sh -c 'cd && lumen-sudoku --headless --script /tmp/play.txt 2>/tmp/shots/$1.log; cp /tmp/shots/board.png /tmp/shots/$1.png; cp /tmp/shots/board.json /tmp/shots/$1.json'"
}
mmdebstrap --variant=apt --quiet bookworm "$out/root.tar" \
  --customize-hook="mkdir -p \"\$1/tmp/shots\"" \
  --customize-hook="copy-in $deb $out/play.txt /tmp" \
  --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends /tmp/$(basename "$deb") >\"$out/install.log\" 2>&1" \
  --customize-hook="chroot \"\$1\" dpkg-query -W -f='\${Package}\n' >\"$out/packages.txt\"" \
  --customize-hook="$(play with-fonts)" \
  --customize-hook="chroot \"\$1\" dpkg --force-depends --purge fonts-wqy-microhei >>\"$out/install.log\" 2>&1" \
  --customize-hook="$(play without-chinese-font)" \
  --customize-hook="copy-out /tmp/shots $out"
rm -f "$out/root.tar"

# The clock and the level label of the board's top bar, and how much ink each has in the screenshot.
/usr/bin/python3 - "$out/shots" <<'PY'
import json, re, sys
from PIL import Image

def bars(node, found):
    if node.get("image") == "bg_top.png":
        found.append(node)
    for c in node.get("children", []):
        bars(c, found)
    return found

def pixels(img, rect):
    w, h = img.size
    x0, x1 = int(rect["x"]), int(rect["x"] + rect["w"])
    y0, y1 = int(h - rect["y"] - rect["h"]), int(h - rect["y"])
    px = img.load()
    return [px[x, y] for x in range(max(0, x0), min(w, x1)) for y in range(max(0, y0), min(h, y1))]

# Ink: the pixels of a label's box far from the colour of the bar behind it.
def ink(img, bar, rect):
    back = max(set(pixels(img, bar["rect"])), key=pixels(img, bar["rect"]).count)
    return sum(1 for p in pixels(img, rect) if sum(abs(a - b) for a, b in zip(p, back)) > 150)

failed = False
for run, needs in (("with-fonts", ("clock", "level")), ("without-chinese-font", ("clock",))):
    stage = json.load(open(f"{sys.argv[1]}/{run}.json"))
    img = Image.open(f"{sys.argv[1]}/{run}.png").convert("RGB")
    found = {}
    for bar in bars(stage, []):
        for label in bar.get("children", []):
            if label.get("kind") != "label":
                continue
            kind = "level" if label.get("tag") == 55 else "clock" if re.fullmatch(r"\d\d:\d\d(:\d\d)?", label["text"]) else None
            if kind:
                found[kind] = (label["text"], ink(img, bar, label["rect"]))
    for kind in ("clock", "level"):
        text, count = found.get(kind, ("(none)", 0))
        shown = count >= 20
        print(f"{run}: {kind} \"{text}\": {count} ink pixels{'' if shown else ' - not shown'}")
        failed |= kind in needs and not shown
sys.exit(1 if failed else 0)
PY
echo "screenshots in $out/shots/"
