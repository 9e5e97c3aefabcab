# Shared by the packaging tests: runs an installed game headless from / and has it deal a puzzle, or
# check for an update.
# Source it, then: deal_puzzle PROGRAM WORK_DIR RESOURCES_DIR
# The game runs with no option but --headless and --script, its data folder in $DATA_HOME/lumen-sudoku/
# ($DATA_HOME defaults to WORK_DIR/xdg); the
# function fails unless the run ends cleanly, the board shows a dealt puzzle and the game read its
# resources from RESOURCES_DIR.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deal_puzzle() {
  local program=$1 work=$2 resources=$3
  mkdir -p "$work"
  printf 'wait-tag 13/0\ntap-tag 13/0\nwait 1\ndump %s\n' "$work/board.json" >"$work/deal.txt"
  if ! (cd / && XDG_DATA_HOME="${DATA_HOME:-$work/xdg}" "$program" --headless --script "$work/deal.txt") 2>"$work/log.txt"; then
    cat "$work/log.txt" >&2
    fail "$program did not run cleanly"
  fi
  grep -qF "desktop: resources $resources/," "$work/log.txt" ||
    fail "the game did not read its resources from $resources/: $(grep 'desktop: resources' "$work/log.txt")"
  # A dealt Easy puzzle shows at least 17 givens, each a label holding one digit.
  python3 - "$work/board.json" <<'PY' || fail "no puzzle on the board"
import json, sys
def digits(node):
    own = node.get("kind") == "label" and node.get("text", "") in list("123456789")
    return own + sum(digits(c) for c in node.get("children", []))
sys.exit(0 if digits(json.load(open(sys.argv[1]))) >= 17 else 1)
PY
}

# Runs PROGRAM headless from / until the main menu takes taps (the launch update check has ended),
# with the libraries the dynamic linker maps listed in WORK_DIR/maps.txt and the log in
# WORK_DIR/log.txt. With a URL, the data folder keeps a manifest whose version file lies at URL.
# Usage: check_for_update PROGRAM WORK_DIR [URL]
check_for_update() {
  local program=$1 work=$2 url=${3:-}
  local data="$work/xdg"
  mkdir -p "$data/lumen-sudoku/malvet/cache"
  if [ -n "$url" ]; then
    printf '{"version": "1.0.0", "remoteVersionUrl": "%s", "remoteManifestUrl": "%s", "assets": {}}\n' \
      "$url" "$url" >"$data/lumen-sudoku/malvet/cache/project.manifest"
  fi
  printf 'wait-tag 13/0\n' >"$work/check.txt"
  if ! (cd / && LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" XDG_DATA_HOME="$data" "$program" --headless --script "$work/check.txt") 2>"$work/log.txt"; then
    cat "$work/log.txt" >&2
    fail "$program did not run cleanly"
  fi
  cat "$work"/ld.* | grep -o 'file=[^ ]*' | sed 's/^file=//' | sort -u >"$work/maps.txt"
  grep -q 'libSDL2' "$work/maps.txt" || fail "the dynamic linker listed nothing: $(head -3 "$work/maps.txt")"
}

# Fails unless an update check of PROGRAM without a URL ends without mapping the update's
# libraries, and one whose version file cannot be reached loads the update module at MODULE and
# tries the network through it.
# Usage: update_libraries_load_for_updates_only PROGRAM WORK_DIR MODULE
update_libraries_load_for_updates_only() {
  local program=$1 work=$2 module=$3
  check_for_update "$program" "$work/none"
  grep -q 'AssetUpdater: version file : no URL' "$work/none/log.txt" || fail "no update check ran: $(cat "$work/none/log.txt")"
  ! grep -E 'libcurl|libcrypto|libzip|update-libraries' "$work/none/maps.txt" ||
    fail "the update's libraries were mapped without an update"
  local url="http://127.0.0.1:9/version.manifest"
  check_for_update "$program" "$work/refused" "$url"
  grep -qxF "$module" "$work/refused/maps.txt" || fail "$module was not loaded: $(grep update-libraries "$work/refused/maps.txt")"
  grep -q 'libcurl' "$work/refused/maps.txt" || fail "libcurl was not loaded with the module"
  grep -q "AssetUpdater: version file $url: .*onnect" "$work/refused/log.txt" ||
    fail "the check did not try the network: $(grep AssetUpdater "$work/refused/log.txt")"
}
