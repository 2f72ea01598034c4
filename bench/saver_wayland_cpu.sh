#!/usr/bin/env bash
# The saver on Wayland beside the saver on X11, in one run, at the same size:
# under a headless sway (pixman renderer) of 1920x1080 and under an Xvfb of
# 1920x1080, the saver in each image mode (Speed 20, Size 100). For each run it
# prints the processor time of the saver and of its display server (sway or
# Xvfb) as a share of one core, from /proc/PID/schedstat over the measured
# seconds after a start-up of two seconds, their total, the frame period's
# median, and the saver's resident memory (VmRSS). The figures are printed,
# never judged: the machine is shared. Sway refuses root: as root it runs as
# the user 65534 in a folder that user owns. A scale gives sway's output that
# scale (its mode stays the size, its logical size is the size over the
# scale), and another size both servers.
#   bench/saver_wayland_cpu.sh [seconds per run, default 10] [scale, default 1] [size, default 1920x1080]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
scale="${2:-1}"
size="${3:-1920x1080}"
if [ ! -x build/lumero32 ]; then scripts/setup.sh; fi

work=$(mktemp -d)
chmod 711 "$work" # the sway user passes through to its own folder
server_pid=""
stop_server() { if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi; server_pid=""; }
cleanup() { stop_server; rm -rf "$work"; }
trap cleanup EXIT

cpu_ns() { cut -d' ' -f1 "/proc/$1/schedstat"; }
rss_mb() { awk '$1 == "VmRSS:" { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
now_ns() { date +%s%N; }
mode_name() { echo "RGB BMP SCREEN" | cut -d' ' -f$(($1 + 1)); }
write_settings() { # mode
  printf '[Lumero32]\nSpeed=20\nSize=100\nRGBorBmp=%s\nBackBmpFile=%s\nStopOnMouseMove=0\n' \
    "$1" "$work/picture.bmp" >"$work/lumero32.INI"
}

start_sway() {
  local folder="$work/sway" as_user=()
  mkdir -m 700 "$folder"
  printf 'xwayland disable\noutput HEADLESS-1 resolution %s position 0 0 scale %s bg #336699 solid_color\n' \
    "$size" "$scale" >"$folder/config"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$folder"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  (cd "$folder" && exec "${as_user[@]}" env -i HOME="$folder" XDG_RUNTIME_DIR="$folder" PATH=/usr/bin:/bin \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c config >sway.log 2>&1) &
  server_pid=$!
  for _ in $(seq 100); do
    socket=$(find "$folder" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
    [ -n "$socket" ] && break
    sleep 0.1
  done
  [ -n "$socket" ] || { echo "sway did not start: $(cat "$folder/sway.log")" >&2; exit 1; }
  sleep 1 # the background client draws the desktop
  server_env=(WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$folder" DISPLAY=)
}

start_xvfb() {
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${size}x24" 3>"$work/display" 2>/dev/null &
  server_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  DISPLAY=":$(head -n1 "$work/display")" xsetroot -solid '#336699'
  [ -d "$work/runtime" ] || mkdir -m 700 "$work/runtime"
  server_env=(DISPLAY=":$(head -n1 "$work/display")" WAYLAND_DISPLAY= XDG_RUNTIME_DIR="$work/runtime")
}

measure() { # server mode
  rm -f "$work/frames.txt"
  env "${server_env[@]}" LUMERO_FRAME_STATS="$work/frames.txt" "$work/lumero32" /s &
  local pid=$!
  sleep 2
  local p0 s0 t0 p1 s1 t1 rss
  p0=$(cpu_ns "$pid"); s0=$(cpu_ns "$server_pid"); t0=$(now_ns)
  sleep "$seconds"
  p1=$(cpu_ns "$pid"); s1=$(cpu_ns "$server_pid"); t1=$(now_ns)
  rss=$(rss_mb "$pid")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  local cpu server median="-"
  cpu=$(echo "scale=3; 100 * ($p1 - $p0) / ($t1 - $t0)" | bc)
  server=$(echo "scale=3; 100 * ($s1 - $s0) / ($t1 - $t0)" | bc)
  if [ -s "$work/frames.txt" ]; then
    median=$(sort -n "$work/frames.txt" | awk '{ a[NR] = $1 } END { printf "%.2f", a[int((NR + 1) / 2)] }')
  fi
  printf '%-8s %-7s %9s %8.3f %9.3f %8.3f %10s %7s\n' "$1" "$2" "$size" "$cpu" "$server" \
    "$(echo "$cpu + $server" | bc)" "$median" "$rss"
}

convert -size 800x600 gradient:red-blue "BMP3:$work/picture.bmp"
cp "${LUMERO_PROGRAM:-build/lumero32}" "$work/lumero32"
# The saver window on Wayland is in the library that the program loads from
# beside itself.
cp "$(dirname "${LUMERO_PROGRAM:-build/lumero32}")/lumero32-wayland.so" "$work/"
printf '%-8s %-7s %9s %8s %9s %8s %10s %7s\n' server mode screen saver% server% total% median_ms rss_MB
for server in sway Xvfb; do
  if [ "$server" = sway ]; then start_sway; else start_xvfb; fi
  for mode in 0 1 2; do
    write_settings "$mode"
    measure "$([ "$server" = sway ] && echo "sway@$scale" || echo Xvfb)" "$(mode_name "$mode")"
  done
  stop_server
done
