# What the window benchmarks share: a virtual X server to run in, a scratch folder, programs
# started and stopped in the background, their on-CPU time and memory, and where the game draws a
# node. Sourced by the scripts from the source tree's root; tag_pixels wants bin (the game) and
# size (the window) set.

# Stops unless every program named is built: need_built WHAT PROGRAM...
need_built() {
  local what=$1 program
  shift
  for program in "$@"; do
    if [ ! -x "$program" ]; then
      echo "no $program: build the $what first" >&2
      exit 1
    fi
  done
}

# Runs the calling script again inside a virtual X server of the screen size given (on a free
# display), unless it already runs in one: in_xvfb WxH "$0" "$@".
in_xvfb() {
  local screen=$1
  shift
  if [ -z "${BENCH_IN_XVFB:-}" ]; then
    exec env BENCH_IN_XVFB=1 xvfb-run -a -s "-screen 0 ${screen}x24" "$@"
  fi
}

if [ -n "${BENCH_IN_XVFB:-}" ]; then
  work=$(mktemp -d)
  running=()
  cleanup() {
    for pid in "${running[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
  }
  trap cleanup EXIT
fi

# Nanoseconds all threads of a process have spent on a CPU so far (the first field of each
# thread's schedstat): exact where clock ticks are far too coarse for figures under 1 %.
on_cpu_ns() {
  local total=0 run rest
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r run rest < "$stat" || continue
    total=$((total + run))
  done
  echo "$total"
}

# Percent of one core the process uses over idle_seconds from now.
cpu_percent() {
  local before after
  before=$(on_cpu_ns "$1")
  sleep "$idle_seconds"
  after=$(on_cpu_ns "$1")
  awk -v d="$((after - before))" -v s="$idle_seconds" 'BEGIN { printf "%.3f", 100 * d / (s * 1e9) }'
}

# Resident memory of a process now, in MiB.
rss_mib() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# Starts a program in the background and leaves its pid in $started.
start() {
  "$@" >>"$work/out.log" 2>>"$work/err.log" &
  started=$!
  running+=("$started")
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

alive() {
  if ! kill -0 "$1" 2>/dev/null; then
    echo "$2 ended during start-up; see $work/err.log" >&2
    cat "$work/err.log" >&2
    exit 1
  fi
}

# Where to click for a node, in window pixels: the game's own dump of the stage after the script
# lines $1 (a run in a window of the same size) gives the node of tag path $2 (or what else
# bench/design_points.py finds) in design units; its log gives the drawing size and the banner band.
tag_pixels() {
  local lines=$1
  shift
  printf '%bdump %s/stage.json\n' "$lines" "$work" > "$work/dump.txt"
  # A fresh data folder each time, unless dump_data names one to start from.
  rm -rf "$work/dump-data"
  if [ -n "${dump_data:-}" ]; then cp -r "$dump_data" "$work/dump-data"; fi
  "$bin" --size "$size" --data-dir "$work/dump-data" --log "$work/dump.log" --script "$work/dump.txt" 2>>"$work/err.log"
  python3 bench/design_points.py "$work/stage.json" "$work/dump.log" "$@"
}

