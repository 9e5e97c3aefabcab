# Shared by the packaging tests: runs an installed game headless from / and has it deal a puzzle.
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
