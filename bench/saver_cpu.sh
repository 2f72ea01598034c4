#!/usr/bin/env bash
# The running saver against the nearest peer and against the wake-up floor,
# side by side in one run: on an Xvfb of 1920x1080 the saver in each image
# mode (Speed 20) with Size 100 and with Size 180, on one of 3840x2160 the
# saver in each mode with Size 180; on each screen the `spotlight` hack of xscreensaver (spotlight
# -root -delay 20000: about 50 frames a second, one spot) and build/wakeup_floor
# (a plain X client that only wakes every 20 ms and fills one small square:
# the least that showing something 50 times a second costs) for comparison.
#
# Per screen it first starts the saver several times in each mode, each start
# ended once its first frame is on the server, and prints the time from just
# before the start to the moment the screen is black (build/black_watch reads
# two corners of the screen) and to that first frame (median and range), and
# the processor time that the program and the X server spent from the start to
# the first frame (median; the watcher's reads cost the server a little of
# it). The BMP picture is as large as the screen. Then, for each
# longer run, it prints the processor time of the program and of the X server
# as a share of one core (from /proc/PID/schedstat, nanoseconds, over the
# measured seconds after start-up), their total, the frame period's median and
# 95th percentile, the time from exec to the first frame on the server, and
# the program's resident memory (VmRSS) and peak (VmHWM); then, per screen,
# our total against the peer's and the floor's and our memory against the
# peer's. The figures are printed, never judged: the machine is shared.
# LUMERO_BASELINE=path measures a second build in the same run, beside ours.
#   bench/saver_cpu.sh [seconds per run, default 12]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-12}"
starts=5 # short starts per screen and mode
if [ ! -x build/lumero32 ] || [ ! -x build/wakeup_floor ] || [ ! -x build/black_watch ]; then scripts/setup.sh; fi
spotlight=/usr/libexec/xscreensaver/spotlight
if [ ! -x "$spotlight" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xscreensaver-data-extra >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=""
stop_xvfb() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi; xvfb_pid=""; }
cleanup() { stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
# A runtime folder of the run's own, so that the programs need not make one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

start_xvfb() { # WIDTHxHEIGHT
  rm -f "$work/display"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1x24" 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  xsetroot -solid '#336699'
}

cpu_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
status_mb() { awk -v key="$2:" '$1 == key { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; } # pid VmRSS|VmHWM
now_ns() { date +%s%N; }
# Bash's own clock and sleep, so that timing a start forks nothing beside it.
clock_ns() { local us=${EPOCHREALTIME//[^0-9]/}; echo "${us}000"; }
exec {never}<> <(:)
nap() { read -r -t "$1" -u "$never" || true; }

mode_name() { echo "RGB BMP SCREEN" | cut -d' ' -f$(($1 + 1)); }
write_settings() { # size mode
  printf '[Lumero32]\nSpeed=20\nSize=%s\nRGBorBmp=%s\nBackBmpFile=%s\nWaveYesorNo=1\nStopOnMouseMove=0\n' \
    "$1" "$2" "$work/picture.bmp" >"$work/lumero32.INI"
  if [ -d "$work/baseline" ]; then cp "$work/lumero32.INI" "$work/baseline/"; fi
}
ratio() { echo "scale=2; $1 / $2" | bc | sed 's/^\./0./'; }

printf '%-14s %-7s %-10s %8s %8s %8s %7s %9s %8s %8s %5s %9s %7s %7s\n' \
  screen mode program cpu% X% total% frames median_ms p95_ms max_ms late start_ms rss_MB hwm_MB

# One start of the saver, ended as soon as FILE.first holds the moment its
# first frame was on the server (or, for a build that writes that file only on
# exit, after the time limit); prints the milliseconds from just before the
# start to the black screen and to that frame ("-" for what did not come in
# time), and the processor milliseconds of the program and of the X server
# from the start to that frame.
time_start() { # limit_seconds program
  local first="$work/start.txt.first" limit_us=$(($1 * 1000000))
  rm -f "$work/start.txt" "$first" "$work/black"
  build/black_watch "$1" >"$work/black" &
  local watcher=$!
  while ! grep -q ready "$work/black" 2>/dev/null; do nap 0.005; done
  local x0 launched
  x0=$(cpu_ns "$xvfb_pid")
  launched=${EPOCHREALTIME//[^0-9]/}
  LUMERO_FRAME_STATS="$work/start.txt" "$2" /s &
  local pid=$!
  while [ ! -s "$first" ] && (( ${EPOCHREALTIME//[^0-9]/} - launched < limit_us )); do nap 0.01; done
  local p1 x1
  p1=$(cpu_ns "$pid" 2>/dev/null || echo 0)
  x1=$(cpu_ns "$xvfb_pid")
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  local shown black black_ms="-" first_ms="-"
  shown=$(cat "$first" 2>/dev/null || echo 0)
  black=$(sed -n 2p "$work/black")
  [ "${black:-0}" -gt 0 ] && black_ms=$(echo "scale=1; ($black - ${launched}000) / 1000000" | bc)
  [ "${shown:-0}" -gt 0 ] && first_ms=$(echo "scale=1; ($shown - ${launched}000) / 1000000" | bc)
  echo "$black_ms $first_ms $(echo "scale=1; $p1 / 1000000" | bc) $(echo "scale=1; ($x1 - $x0) / 1000000" | bc)"
  return 0
}

# Median and range of a column of figures ("-" left out): "n median low high".
summary() { # file column
  awk -v c="$2" '$c != "-" { print $c }' "$1" | sort -n | awk '{ a[NR] = $1 } END {
    if (NR == 0) { print "0 - - -"; exit }
    m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
    printf "%d %.1f %.1f %.1f\n", NR, m, a[1], a[NR] }'
}

# Several starts in each mode, the modes taken in turn so that a burst of load
# on the machine falls on all of them; prints one line per mode.
time_starts() { # screen size limit_seconds
  local screen=$1 size=$2 limit=$3 mode i
  for mode in 0 1 2; do for i in "${!programs[@]}"; do : >"$work/starts.$i.$mode"; done; done
  for _ in $(seq "$starts"); do
    for mode in 0 1 2; do
      write_settings "$size" "$mode"
      for i in "${!programs[@]}"; do time_start "$limit" "${paths[$i]}" >>"$work/starts.$i.$mode"; done
    done
  done
  for mode in 0 1 2; do
    for i in "${!programs[@]}"; do
      local n median low high bn bmedian blow bhigh pmedian xmedian name
      read -r bn bmedian blow bhigh < <(summary "$work/starts.$i.$mode" 1)
      read -r n median low high < <(summary "$work/starts.$i.$mode" 2)
      read -r _ pmedian _ _ < <(summary "$work/starts.$i.$mode" 3)
      read -r _ xmedian _ _ < <(summary "$work/starts.$i.$mode" 4)
      name="$(mode_name "$mode") ${programs[$i]}"
      printf '%-14s %-16s start to black: median %s ms, range %s-%s ms (%d of %d starts; goal <= 20 ms)\n' \
        "$screen" "$name" "$bmedian" "$blow" "$bhigh" "$bn" "$starts"
      printf '%-14s %-16s start to first frame: median %s ms, range %s-%s ms (%d of %d starts)\n' \
        "$screen" "$name" "$median" "$low" "$high" "$n" "$starts"
      printf '%-14s %-16s processor from start to first frame: program %s ms, X server %s ms (medians)\n' \
        "$screen" "$name" "$pmedian" "$xmedian"
    done
  done
}

# Runs "$@" for the measured time after a start-up of two seconds and prints
# one line; sets $total to its total share and $rss to its resident memory.
measure() { # screen mode program command...
  local screen=$1 mode=$2 program=$3
  shift 3
  rm -f "$work/frames.txt" "$work/frames.txt.first"
  local launched
  launched=$(now_ns)
  LUMERO_FRAME_STATS="$work/frames.txt" "$@" &
  local pid=$!
  sleep 2 # start-up and picture building are not part of the figure
  local p0 x0 t0 p1 x1 t1 hwm
  p0=$(cpu_ns "$pid"); x0=$(cpu_ns "$xvfb_pid"); t0=$(now_ns)
  sleep "$seconds"
  p1=$(cpu_ns "$pid"); x1=$(cpu_ns "$xvfb_pid"); t1=$(now_ns)
  rss=$(status_mb "$pid" VmRSS)
  hwm=$(status_mb "$pid" VmHWM)
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  local cpu x
  cpu=$(echo "scale=3; 100 * ($p1 - $p0) / ($t1 - $t0)" | bc)
  x=$(echo "scale=3; 100 * ($x1 - $x0) / ($t1 - $t0)" | bc)
  total=$(echo "scale=3; $cpu + $x" | bc)
  local frames="-" median="-" p95="-" max="-" late="-" start="-"
  if [ -s "$work/frames.txt" ]; then
    read -r frames median p95 max < <(sort -n "$work/frames.txt" | awk '{ a[NR] = $1 } END {
      m = a[int((NR + 1) / 2)]; p = a[int(NR * 0.95 + 0.5)]; printf "%d %.2f %.2f %.2f\n", NR, m, p, a[NR] }')
    # Late: a period after the first that lasted more than one and a half frames.
    late=$(awk 'NR > 1 && $1 > 30 { n++ } END { print n + 0 }' "$work/frames.txt")
  fi
  if [ -s "$work/frames.txt.first" ] && [ "$(cat "$work/frames.txt.first")" -gt 0 ]; then
    start=$(echo "scale=1; ($(cat "$work/frames.txt.first") - $launched) / 1000000" | bc)
  fi
  printf '%-14s %-7s %-10s %8.3f %8.3f %8.3f %7s %9s %8s %8s %5s %9s %7s %7s\n' \
    "$screen" "$mode" "$program" "$cpu" "$x" "$total" "$frames" "$median" "$p95" "$max" "$late" "$start" "$rss" "$hwm"
}

# LUMERO_PROGRAM measures another build of the program in the same way;
# LUMERO_BASELINE measures a second build beside it in the same run (each
# start and each run of one right after the other's), as "baseline".
cp "${LUMERO_PROGRAM:-build/lumero32}" "$work/lumero32"
programs=(lumero32)
paths=("$work/lumero32")
if [ -n "${LUMERO_BASELINE:-}" ]; then
  mkdir -p "$work/baseline"
  cp "$LUMERO_BASELINE" "$work/baseline/lumero32"
  programs+=(baseline)
  paths+=("$work/baseline/lumero32")
fi

# screen, Size, the goal for our total against the floor's, the time limit of one start
for case in "1920x1080 100 1.25 2" "1920x1080 180 1.5 2" "3840x2160 180 1.5 3"; do
  read -r screen size floor_goal limit <<<"$case"
  # A picture file as large as the screen: reading it is what a start waits for.
  convert -size "$screen" gradient:red-blue "BMP3:$work/picture.bmp"
  start_xvfb "$screen"
  screen="$screen/$size" # as printed
  time_starts "$screen" "$size" "$limit"
  declare -A ours=() our_rss=()
  for mode in 0 1 2; do
    write_settings "$size" "$mode"
    for i in "${!programs[@]}"; do
      measure "$screen" "$(mode_name "$mode")" "${programs[$i]}" "${paths[$i]}" /s
      ours[$i.$mode]=$total
      our_rss[$i.$mode]=$rss
    done
  done
  measure "$screen" "-" spotlight "$spotlight" -root -delay 20000
  peer=$total
  peer_rss=$rss
  measure "$screen" "-" floor build/wakeup_floor
  floor=$total
  for mode in 0 1 2; do
    for i in "${!programs[@]}"; do
      name="$(mode_name "$mode") ${programs[$i]}"
      printf '%-14s %-16s total / spotlight total = %s\n' "$screen" "$name" "$(ratio "${ours[$i.$mode]}" "$peer")"
      printf '%-14s %-16s total / floor total = %s (goal <= %s)\n' "$screen" "$name" \
        "$(ratio "${ours[$i.$mode]}" "$floor")" "$floor_goal"
      printf '%-14s %-16s RSS / spotlight RSS = %s (goal <= 1.5)\n' "$screen" "$name" \
        "$(ratio "${our_rss[$i.$mode]}" "$peer_rss")"
    done
  done
  stop_xvfb
done
