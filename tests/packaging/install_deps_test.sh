#!/usr/bin/env bash
# tools/install-deps.sh on a machine that lacks a package: as root it runs apt-get itself, as a user
# with sudo it runs apt-get through sudo, and as a user without sudo it says what to run and fails.
# The system's tools are stand-ins on PATH that log how they were called.
# Usage: install_deps_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# One machine: its uid, whether sudo exists; what install-deps.sh must do there.
run_case() {
  local name=$1 uid=$2 with_sudo=$3 status=$4 calls=$5 says=$6
  local bin="$work/$name/bin"
  mkdir -p "$bin"
  for tool in grep env cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  # Every package is installed but lintian.
  printf '#!%s\n[ "${@: -1}" = lintian ] || echo "install ok installed"\n' "$BASH" >"$bin/dpkg-query"
  printf '#!%s\n[ "$1" = -u ] && echo %s\n' "$BASH" "$uid" >"$bin/id"
  printf '#!%s\necho "apt-get $*" >>"%s"\n' "$BASH" "$work/$name/calls" >"$bin/apt-get"
  if [ "$with_sudo" = yes ]; then
    printf '#!%s\necho "sudo $1" >>"%s"\nexec "$@"\n' "$BASH" "$work/$name/calls" >"$bin/sudo"
  fi
  chmod +x "$bin"/*
  local got=0
  PATH="$bin" "$BASH" "$source/tools/install-deps.sh" >"$work/$name/out" 2>&1 || got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, not $status: $(cat "$work/$name/out")"
  local log=""
  [ ! -f "$work/$name/calls" ] || log=$(tr '\n' ';' <"$work/$name/calls")
  [[ "$log" == $calls ]] || fail "$name: the calls were '$log', not '$calls'"
  grep -qF -- "$says" "$work/$name/out" || fail "$name: it did not say '$says': $(cat "$work/$name/out")"
}

# Root has sudo too, and does not use it.
run_case root 0 yes 0 "apt-get update -qq;apt-get install -y -qq --no-install-recommends lintian;" "installing: lintian"
run_case user-with-sudo 1000 yes 0 "sudo apt-get;apt-get update -qq;sudo env;apt-get install -y -qq --no-install-recommends lintian;" \
  "installing: lintian"
run_case user-without-sudo 1000 no 1 "" "apt-get install --no-install-recommends lintian"
echo "install-deps.sh runs apt-get as root, through sudo, or says what to run"
