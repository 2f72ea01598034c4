#!/usr/bin/env bash
# The running saver against the nearest peer, side by side in one run: on an
# Xvfb of 1920x1080 the saver in each image mode (Speed 20, Size 100), on one of
# 3840x2160 the saver in each mode with Size 180; on each screen the `spotlight`
# hack of xscreensaver (spotlight -root -delay 20000: about 50 frames a second,
# one spot) for comparison.
#
# For each run it prints the processor time of the program and of the X server
# as a share of one core (from /proc/PID/schedstat, nanoseconds, over the
# measured seconds after start-up), their total, the frame period's median and
# 95th percentile, the time from exec to the first frame on the server, and
# the program's resident memory; then, per screen, our total against the peer's.
#   bench/saver_cpu.sh [seconds per run, default 12]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-12}"
[ -x build/lumero32 ] || scripts/setup.sh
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

start_xvfb() { # WIDTHxHEIGHT
  rm -f "$work/display"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$1x24" 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$work/display")"
  xsetroot -solid '#336699'
}

cpu_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
now_ns() { date +%s%N; }

printf '%-10s %-7s %-10s %8s %8s %8s %7s %9s %8s %9s %7s\n' \
  screen mode program cpu% X% total% frames median_ms p95_ms start_ms rss_MB

# Runs "$@" for the measured time after a start-up of two seconds and prints
# one line; sets $total to its total share.
measure() { # screen mode program command...
  local screen=$1 mode=$2 program=$3
  shift 3
  rm -f "$work/frames.txt" "$work/frames.txt.first"
  local launched
  launched=$(now_ns)
  LUMERO_FRAME_STATS="$work/frames.txt" "$@" &
  local pid=$!
  sleep 2 # start-up and picture building are not part of the figure
  local p0 x0 t0 p1 x1 t1 rss
  p0=$(cpu_ns "$pid"); x0=$(cpu_ns "$xvfb_pid"); t0=$(now_ns)
  sleep "$seconds"
  p1=$(cpu_ns "$pid"); x1=$(cpu_ns "$xvfb_pid"); t1=$(now_ns)
  rss=$(rss_mb "$pid")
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
  if [ -s "$work/frames.txt.first" ]; then
    start=$(echo "scale=1; ($(cat "$work/frames.txt.first") - $launched) / 1000000" | bc)
  fi
  printf '%-10s %-7s %-10s %8.3f %8.3f %8.3f %7s %9s %8s %9s %7s\n' \
    "$screen" "$mode" "$program" "$cpu" "$x" "$total" "$frames" "$median" "$p95" "$start" "$rss"
}

convert -size 800x600 gradient:red-blue "BMP3:$work/picture.bmp"
# LUMERO_PROGRAM measures another build of the program in the same way.
cp "${LUMERO_PROGRAM:-build/lumero32}" "$work/lumero32"

for case in "1920x1080 100" "3840x2160 180"; do
  read -r screen size <<<"$case"
  start_xvfb "$screen"
  ours=()
  for mode in 0 1 2; do
    name=$(echo "RGB BMP SCREEN" | cut -d' ' -f$((mode + 1)))
    printf '[Lumero32]\nSpeed=20\nSize=%s\nRGBorBmp=%s\nBackBmpFile=%s\nWaveYesorNo=1\nStopOnMouseMove=0\n' \
      "$size" "$mode" "$work/picture.bmp" >"$work/lumero32.INI"
    measure "$screen" "$name" lumero32 "$work/lumero32" /s
    ours+=("$total")
  done
  measure "$screen" "-" spotlight "$spotlight" -root -delay 20000
  peer=$total
  for i in 0 1 2; do
    name=$(echo "RGB BMP SCREEN" | cut -d' ' -f$((i + 1)))
    printf '%-10s %-7s lumero32 total / spotlight total = %s\n' "$screen" "$name" \
      "$(echo "scale=2; ${ours[$i]} / $peer" | bc)"
  done
  stop_xvfb
done
