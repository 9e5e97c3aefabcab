#!/usr/bin/env bash
# The game in its build folder maps the update's libraries only for an update, from the module the
# build put beside it.
# Usage: update_libraries_test.sh PROGRAM
set -euo pipefail
program=$1
. "$(dirname "$0")/headless_deal.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
update_libraries_load_for_updates_only "$program" "$work" "$(dirname "$program")/update-libraries.so"
echo "the update's libraries were loaded for an update only"
