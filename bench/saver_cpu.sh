#!/usr/bin/env bash
# Runs the saver on an Xvfb of 1920 x 1080 for a fixed time in each image mode
# at Speed 20 and Size 100, and prints its CPU use as a share of one core and
# the frame period's median and 95th percentile.
#   bench/saver_cpu.sh [seconds per mode, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
[ -x build/lumero32 ] || scripts/setup.sh

work=$(mktemp -d)
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1920x1080x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
xsetroot -solid '#336699'

ticks=$(getconf CLK_TCK)
printf '%-8s %10s %8s %12s %12s\n' mode cpu% frames median_ms p95_ms
for mode in 0 1 2; do
  name=$(echo "RGB BMP SCREEN" | cut -d' ' -f$((mode + 1)))
  cp build/lumero32 "$work/lumero32"
  bmp=""
  if [ "$mode" = 1 ]; then
    convert -size 800x600 gradient:red-blue "BMP3:$work/picture.bmp"
    bmp="$work/picture.bmp"
  fi
  printf '[Lumero32]\nSpeed=20\nSize=100\nRGBorBmp=%s\nBackBmpFile=%s\nWaveYesorNo=1\nStopOnMouseMove=0\n' \
    "$mode" "$bmp" > "$work/lumero32.INI"
  LUMERO_FRAME_STATS="$work/frames.txt" "$work/lumero32" /s &
  pid=$!
  sleep 2 # start-up and picture building are not part of the figure
  read -r -a before < <(cut -d' ' -f14,15 "/proc/$pid/stat")
  start=$(date +%s.%N)
  sleep "$seconds"
  read -r -a after < <(cut -d' ' -f14,15 "/proc/$pid/stat")
  end=$(date +%s.%N)
  kill -TERM "$pid"
  wait "$pid" || true
  used=$(( (after[0] + after[1]) - (before[0] + before[1]) ))
  cpu=$(echo "scale=2; 100 * $used / $ticks / ($end - $start)" | bc)
  stats=$(sort -n "$work/frames.txt" | awk '{ a[NR] = $1 } END {
    m = a[int((NR + 1) / 2)]; p = a[int(NR * 0.95 + 0.5)]; printf "%d %.2f %.2f", NR, m, p }')
  read -r frames median p95 <<<"$stats"
  printf '%-8s %10s %8s %12s %12s\n' "$name" "$cpu" "$frames" "$median" "$p95"
done
