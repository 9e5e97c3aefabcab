#!/usr/bin/env bash
# Regenerates every packaged image, atlas, sound, the board font and the star limits under Resources/,
# and the application icon under packaging/icons/.
# Usage: tools/art/make_all.sh [RESOURCE_ROOT [ICON_FOLDER]]   (defaults: the repository's Resources/
# and packaging/icons/)
# A contact sheet of the result goes to $ART_PREVIEW (default /tmp/art_preview.png); ART_PREVIEW= skips it.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="${1:-$here/../../Resources}"
icons="${2:-$here/../../packaging/icons}"
preview="${ART_PREVIEW-/tmp/art_preview.png}"

# Debian's python carries python3-pil; a python earlier on PATH may not.
PY=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1

need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "make_all.sh: $1 is missing; install the Debian package $2 (tools/install-deps.sh)" >&2
    exit 1
  fi
}
need "$PY" python3
need sox sox
need lame lame
if ! "$PY" -c "import PIL" 2>/dev/null; then
  echo "make_all.sh: PIL is missing; install the Debian package python3-pil (tools/install-deps.sh)" >&2
  exit 1
fi
if ! "$PY" -c "import fontTools" 2>/dev/null; then
  echo "make_all.sh: fontTools is missing; install the Debian package python3-fonttools (tools/install-deps.sh)" >&2
  exit 1
fi
for f in /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc; do
  if [ ! -f "$f" ]; then
    echo "make_all.sh: font $f is missing; install fonts-dejavu-core and fonts-wqy-microhei" >&2
    exit 1
  fi
done

mkdir -p "$root"
"$PY" "$here/make_atlases.py" "$root"
"$PY" "$here/make_images.py" "$root"
"$PY" "$here/make_data.py" "$root"
"$here/make_sounds.sh" "$root"
"$PY" "$here/make_app_icon.py" "$icons"
if [ -n "$preview" ]; then
  "$PY" "$here/make_preview.py" "$root" "$preview"
fi
