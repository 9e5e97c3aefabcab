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

# Times all threads of a process have been switched out so far (voluntary and not): each is a
# wake-up of the process, or the end of one.
switches() {
  local total=0
  for status in /proc/"$1"/task/*/status; do
    total=$((total + $(awk '/ctxt_switches/ { n += $2 } END { print n + 0 }' "$status" 2>/dev/null || echo 0)))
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

# "CPU WAKEUPS": percent of one core and thread switches a second over idle_seconds from now.
cpu_and_wakeups() {
  local before after sw_before sw_after
  before=$(on_cpu_ns "$1")
  sw_before=$(switches "$1")
  sleep "$idle_seconds"
  after=$(on_cpu_ns "$1")
  sw_after=$(switches "$1")
  awk -v d="$((after - before))" -v w="$((sw_after - sw_before))" -v s="$idle_seconds" \
    'BEGIN { printf "%.3f %.1f\n", 100 * d / (s * 1e9), w / s }'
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

# "COMPLETE FLAT MAPPED": the median of five warm starts of the window to its first picture of
# more than one colour (ms), the one-colour pictures seen after the window mapped, over all five,
# and the median time to the map (ms). Wants bin, probe (tap_latency) and size set.
first_screen() {
  local runs=() maps=() flats=0 out pid
  for _ in 1 2 3 4 5; do
    out=$("$probe" --start "$bin" --data-dir "$work/first" --size "$size" --log "$work/start.log")
    pid=$(awk '/^pid/ { print $2 }' <<<"$out")
    runs+=("$(awk '/^complete/ { print $2 }' <<<"$out")")
    maps+=("$(awk '/^mapped/ { print $2 }' <<<"$out")")
    flats=$((flats + $(awk '/^flat/ { print $2 }' <<<"$out")))
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sleep 0.3
  done
  echo "$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p) $flats $(printf '%s\n' "${maps[@]}" | sort -n | sed -n 3p)"
}

# Where to click for a node, in window pixels: the game's own dump of the stage after the script
# lines $1 (a run in a window of the same size) gives the node of tag path $2 (or what else
# bench/design_points.py finds) in design units; its log gives the drawing size and the banner band.
# The dump run takes the options in the array dump_args too, when it is set.
tag_pixels() {
  local lines=$1
  shift
  printf '%bdump %s/stage.json\n' "$lines" "$work" > "$work/dump.txt"
  # A fresh data folder each time, unless dump_data names one to start from.
  rm -rf "$work/dump-data"
  if [ -n "${dump_data:-}" ]; then cp -r "$dump_data" "$work/dump-data"; fi
  "$bin" --size "$size" --data-dir "$work/dump-data" --log "$work/dump.log" --script "$work/dump.txt" \
    ${dump_args[@]+"${dump_args[@]}"} 2>>"$work/err.log"
  python3 bench/design_points.py "$work/stage.json" "$work/dump.log" "$@"
}


# GNOME Sudoku on a game of the level its start screen offers first, clock ticking, in a home of its
# own; sets peer_pid and peer_window.
start_gnome_sudoku_game() {
  mkdir -p "$work/peer-home/.local/share" "$work/peer-home/.config"
  HOME="$work/peer-home" XDG_DATA_HOME="$work/peer-home/.local/share" XDG_CONFIG_HOME="$work/peer-home/.config" \
    GSK_RENDERER=cairo start dbus-run-session -- /usr/games/gnome-sudoku
  peer_launcher=$started
  peer_window=$(xdotool search --sync --onlyvisible --name 'Select Difficulty|Sudoku' | head -1)
  sleep 2
  # dbus-run-session starts the game as its own child.
  peer_pid=$(pgrep -x gnome-sudoku -P "$peer_launcher" | head -1)
  xdotool windowfocus --sync "$peer_window" 2>/dev/null || true
  # The start screen's default button starts a game of the level chosen.
  xdotool key --window "$peer_window" Return
  sleep 2
}

stop_gnome_sudoku() {
  kill "$peer_pid" 2>/dev/null || true
  stop "$peer_launcher"
}
