#!/usr/bin/env bash
# The running saver against the nearest peer and against the wake-up floor,
# side by side in one run: on an Xvfb of 1920x1080 the saver in each image
# mode (Speed 20, Size 100), on one of 3840x2160 the saver in each mode with
# Size 180; on each screen the `spotlight` hack of xscreensaver (spotlight
# -root -delay 20000: about 50 frames a second, one spot) and build/wakeup_floor
# (a plain X client that only wakes every 20 ms and fills one small square:
# the least that showing something 50 times a second costs) for comparison.
#
# Per screen it first starts the saver several times in each mode, each start
# ended once its first frame is on the server, and prints the time from just
# before the start to that first frame (median and range). Then, for each
# longer run, it prints the processor time of the program and of the X server
# as a share of one core (from /proc/PID/schedstat, nanoseconds, over the
# measured seconds after start-up), their total, the frame period's median and
# 95th percentile, the time from exec to the first frame on the server, and
# the program's resident memory (VmRSS) and peak (VmHWM); then, per screen,
# our total against the peer's and the floor's and our memory against the
# peer's. The figures are printed, never judged: the machine is shared.
#   bench/saver_cpu.sh [seconds per run, default 12]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-12}"
starts=5 # short starts per screen and mode
if [ ! -x build/lumero32 ] || [ ! -x build/wakeup_floor ]; then scripts/setup.sh; fi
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
}
ratio() { echo "scale=2; $1 / $2" | bc | sed 's/^\./0./'; }

printf '%-10s %-7s %-10s %8s %8s %8s %7s %9s %8s %9s %7s %7s\n' \
  screen mode program cpu% X% total% frames median_ms p95_ms start_ms rss_MB hwm_MB

# One start of the saver, ended as soon as FILE.first holds the moment its
# first frame was on the server (or, for a build that writes that file only on
# exit, after the time limit); prints the milliseconds from just before the
# start to that frame, or nothing when the frame did not come in time.
time_start() { # limit_seconds
  local first="$work/start.txt.first" limit_us=$(($1 * 1000000))
  rm -f "$work/start.txt" "$first"
  local launched=${EPOCHREALTIME//[^0-9]/}
  LUMERO_FRAME_STATS="$work/start.txt" "$work/lumero32" /s &
  local pid=$!
  while [ ! -s "$first" ] && (( ${EPOCHREALTIME//[^0-9]/} - launched < limit_us )); do nap 0.01; done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local shown
  shown=$(cat "$first" 2>/dev/null || echo 0)
  [ "${shown:-0}" -gt 0 ] && echo "scale=1; ($shown - ${launched}000) / 1000000" | bc
  return 0
}

# Several starts in each mode, the modes taken in turn so that a burst of load
# on the machine falls on all of them; prints one line per mode.
time_starts() { # screen size limit_seconds
  local screen=$1 size=$2 limit=$3 mode
  for mode in 0 1 2; do : >"$work/starts.$mode"; done
  for _ in $(seq "$starts"); do
    for mode in 0 1 2; do
      write_settings "$size" "$mode"
      time_start "$limit" >>"$work/starts.$mode"
    done
  done
  for mode in 0 1 2; do
    local n median low high
    read -r n median low high < <(sort -n "$work/starts.$mode" | awk '{ a[NR] = $1 } END {
      if (NR == 0) { print "0 - - -"; exit }
      m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
      printf "%d %.1f %.1f %.1f\n", NR, m, a[1], a[NR] }')
    local goal="no first frame within ${limit} s"
    if [ "$n" -gt 0 ]; then
      goal="<= 50 ms: no"
      [ "$(echo "$median <= 50" | bc)" -eq 1 ] && goal="<= 50 ms: yes"
    fi
    printf '%-10s %-7s start to first frame: median %s ms, range %s-%s ms (%d of %d starts); %s\n' \
      "$screen" "$(mode_name "$mode")" "$median" "$low" "$high" "$n" "$starts" "$goal"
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
  local frames="-" median="-" p95="-" start="-"
  if [ -s "$work/frames.txt" ]; then
    read -r frames median p95 < <(sort -n "$work/frames.txt" | awk '{ a[NR] = $1 } END {
      m = a[int((NR + 1) / 2)]; p = a[int(NR * 0.95 + 0.5)]; printf "%d %.2f %.2f\n", NR, m, p }')
  fi
  if [ -s "$work/frames.txt.first" ] && [ "$(cat "$work/frames.txt.first")" -gt 0 ]; then
    start=$(echo "scale=1; ($(cat "$work/frames.txt.first") - $launched) / 1000000" | bc)
  fi
  printf '%-10s %-7s %-10s %8.3f %8.3f %8.3f %7s %9s %8s %9s %7s %7s\n' \
    "$screen" "$mode" "$program" "$cpu" "$x" "$total" "$frames" "$median" "$p95" "$start" "$rss" "$hwm"
}

convert -size 800x600 gradient:red-blue "BMP3:$work/picture.bmp"
# LUMERO_PROGRAM measures another build of the program in the same way.
cp "${LUMERO_PROGRAM:-build/lumero32}" "$work/lumero32"

# screen, Size, the goal for our total against the floor's, the time limit of one start
for case in "1920x1080 100 1.25 2" "3840x2160 180 1.5 3"; do
  read -r screen size floor_goal limit <<<"$case"
  start_xvfb "$screen"
  time_starts "$screen" "$size" "$limit"
  ours=()
  our_rss=()
  for mode in 0 1 2; do
    write_settings "$size" "$mode"
    measure "$screen" "$(mode_name "$mode")" lumero32 "$work/lumero32" /s
    ours+=("$total")
    our_rss+=("$rss")
  done
  measure "$screen" "-" spotlight "$spotlight" -root -delay 20000
  peer=$total
  peer_rss=$rss
  measure "$screen" "-" floor build/wakeup_floor
  floor=$total
  for i in 0 1 2; do
    name=$(mode_name "$i")
    printf '%-10s %-7s lumero32 total / spotlight total = %s\n' "$screen" "$name" "$(ratio "${ours[$i]}" "$peer")"
    printf '%-10s %-7s lumero32 total / floor total = %s (goal <= %s)\n' "$screen" "$name" \
      "$(ratio "${ours[$i]}" "$floor")" "$floor_goal"
    printf '%-10s %-7s lumero32 RSS / spotlight RSS = %s (goal <= 1.5)\n' "$screen" "$name" \
      "$(ratio "${our_rss[$i]}" "$peer_rss")"
  done
  stop_xvfb
done
