#!/usr/bin/env bash
# The saver on Wayland against the Wayland wake-up floor, side by side in one
# run: under a headless sway (pixman renderer) with one output and with two
# side by side, each 1920x1080 and then 3840x2160, the saver (Speed 20, Size
# 100 and 180, RGB mode unless told) and build/wayland_floor (a plain client
# that covers every output and only wakes every 20 ms to fill one small square
# and commit its damage: the least that showing something 50 times a second
# costs there).
#
# Per layout it first starts the saver several times (Size 100), in the first
# of the modes and in BMP mode with a picture of the layout's size, each start
# ended once its first frame is on the compositor, and prints the time from
# just before the start to that frame and to the moment the compositor had
# drawn black on every output (median and range). Then, for each
# longer run, it prints the processor time of the program and of sway as a
# share of one core (from /proc/PID/schedstat of every thread, over the
# measured seconds after a start-up of two seconds), their total, the wake-ups
# of each per second (context switches of every thread), the frame period's
# median, 95th percentile and largest after the first with the count of late
# periods (over 30 ms), the time from exec to the first frame, and resident
# memory from /proc/PID/smaps_rollup (program and sway); then our total
# against the floor's and our memory against one picture of the layout plus
# 8 MB. The figures are printed, never judged: the machine is shared. Sway
# refuses root: as root it runs as the user 65534 in a folder that user owns.
#   bench/saver_wayland_cpu.sh [seconds per run, default 10] [modes, default "0 1": 0 RGB, 1 BMP, 2 SCREEN]
# LUMERO_BUILD=dir takes the program, its Wayland library and the floor from
# another build tree (default build); LUMERO_LAYOUTS="1920x1080x1 3840x2160x2"
# measures only those layouts (size x outputs).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
modes="${2:-0 1}"
starts=5
build="${LUMERO_BUILD:-build}"
if [ ! -x "$build/lumero32" ] || [ ! -f "$build/lumero32-wayland.so" ] || [ ! -x "$build/wayland_floor" ] \
  || [ ! -x "$build/lumero32-wayland-pointer" ]; then
  scripts/setup.sh
fi

work=$(mktemp -d)
chmod 711 "$work" # the sway user passes through to its own folder
server_pid=""
seat_pids=()
stop_server() {
  local pid
  for pid in "${seat_pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  seat_pids=()
  exec 4>&- 2>/dev/null || true
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  server_pid=""
}
cleanup() { stop_server; rm -rf "$work"; }
trap cleanup EXIT

# Every thread's processor time and context switches: the program may have
# more than one thread.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/_ctxt_switches:/ { s += $2 } END { print s + 0 }'; }
rss_mb() { awk '$1 == "Rss:" { printf "%.1f", $2 / 1024 }' "/proc/$1/smaps_rollup"; }
now_ns() { date +%s%N; }
clock_ns() { local us=${EPOCHREALTIME//[^0-9]/}; echo "${us}000"; }
exec {never}<> <(:)
nap() { read -r -t "$1" -u "$never" || true; }
mode_name() { echo "RGB BMP SCREEN" | cut -d' ' -f$(($1 + 1)); }
write_settings() { # size mode
  printf '[Lumero32]\nSpeed=20\nSize=%s\nRGBorBmp=%s\nBackBmpFile=%s\nWaveYesorNo=1\nStopOnMouseMove=0\n' \
    "$1" "$2" "$work/picture.bmp" >"$work/lumero32.INI"
}
ratio() { if [ "$(echo "$2 > 0" | bc)" -eq 1 ]; then echo "scale=2; $1 / $2" | bc | sed 's/^\./0./'; else echo -; fi; }

start_sway() { # WIDTHxHEIGHT outputs
  local folder="$work/sway" as_user=() width=${1%x*}
  rm -rf "$folder"
  mkdir -m 700 "$folder"
  {
    echo 'xwayland disable'
    echo "output HEADLESS-1 resolution $1 position 0 0 bg #336699 solid_color"
    [ "$2" -lt 2 ] || echo "output HEADLESS-2 resolution $1 position $width 0 bg #993366 solid_color"
  } >"$folder/config"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$folder"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  (cd "$folder" && exec "${as_user[@]}" env -i HOME="$folder" XDG_RUNTIME_DIR="$folder" PATH=/usr/bin:/bin \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="$2" \
    sway -c config >sway.log 2>&1) &
  server_pid=$!
  local socket=""
  for _ in $(seq 100); do
    socket=$(find "$folder" -maxdepth 1 -type s -name 'wayland-*' | head -n1)
    [ -n "$socket" ] && break
    sleep 0.1
  done
  [ -n "$socket" ] || { echo "sway did not start: $(cat "$folder/sway.log")" >&2; exit 1; }
  # A keyboard and a pointer in the seat from before the saver, as on every
  # desktop (headless sway has none of its own): the saver leaves its socket
  # unwatched between frames only while the seat has both.
  local in_seat=("${as_user[@]}" env -i HOME="$folder" XDG_RUNTIME_DIR="$folder" PATH=/usr/bin:/bin
    WAYLAND_DISPLAY="$socket")
  "${in_seat[@]}" wtype -s 86400000 -k k &
  seat_pids+=($!)
  # The pointer tool lives while its standard input stays open: a pipe that
  # this script holds until the server goes.
  rm -f "$work/pointer.in" && mkfifo -m 644 "$work/pointer.in"
  "${in_seat[@]}" "$work/lumero32-wayland-pointer" - <"$work/pointer.in" &
  seat_pids+=($!)
  exec 4>"$work/pointer.in"
  sleep 1 # the background client draws the desktop
  server_env=(WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$folder" DISPLAY= LUMERO_PLATFORM=wayland)
}

# One start of the saver, ended as soon as FILE.first holds the moment its
# first frame was on the compositor and FILE.black the moment of its black;
# prints the milliseconds from just before
# the start to that frame and to the moment the compositor had drawn black on
# every output (FILE.black, "-" when missing), or nothing when the frame did
# not come within 3 s.
time_start() {
  local first="$work/start.txt.first" limit_us=3000000
  rm -f "$work/start.txt" "$first" "$work/start.txt.black"
  local launched=${EPOCHREALTIME//[^0-9]/}
  env "${server_env[@]}" LUMERO_FRAME_STATS="$work/start.txt" "$work/lumero32" /s &
  local pid=$!
  while { [ ! -s "$first" ] || [ ! -s "$work/start.txt.black" ]; } \
    && (( ${EPOCHREALTIME//[^0-9]/} - launched < limit_us )); do nap 0.01; done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local shown black="-"
  shown=$(cat "$first" 2>/dev/null || echo 0)
  if [ -s "$work/start.txt.black" ]; then
    black=$(echo "scale=1; ($(cat "$work/start.txt.black") - ${launched}000) / 1000000" | bc)
  fi
  [ "${shown:-0}" -gt 0 ] && echo "$(echo "scale=1; ($shown - ${launched}000) / 1000000" | bc) $black"
  return 0
}

# Several starts (Size 100) in the first of the modes and in BMP mode with a
# picture of the layout's size (the slowest to make); one line each.
time_starts() { # layout width height
  local mode
  convert -size "$2x$3" plasma:fractal "BMP3:$work/large.bmp" 2>/dev/null
  for mode in "${modes%% *}" large; do
    if [ "$mode" = large ]; then
      printf '[Lumero32]\nSpeed=20\nSize=100\nRGBorBmp=1\nBackBmpFile=%s\nWaveYesorNo=1\nStopOnMouseMove=0\n' \
        "$work/large.bmp" >"$work/lumero32.INI"
    else
      write_settings 100 "$mode"
    fi
    : >"$work/starts"
    for _ in $(seq "$starts"); do time_start >>"$work/starts"; done
    local name
    name=$([ "$mode" = large ] && echo "BMP $2x$3" || mode_name "$mode")
    for column in 1 2; do
      awk -v c=$column '$c != "-" { print $c }' "$work/starts" | sort -n | awk -v layout="$1" -v name="$name" \
        -v what="$([ $column = 1 ] && echo "first frame" || echo "black everywhere")" -v starts="$starts" '
        { a[NR] = $1 } END {
          if (NR == 0) { printf "%-14s %-14s start to %s: none\n", layout, name, what; exit }
          m = NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2
          printf "%-14s %-14s start to %s: median %.1f ms, range %.1f-%.1f ms (%d of %d starts)\n", layout, name, what, m, a[1], a[NR], NR, starts }'
    done
  done
}

# Runs "$@" for the measured time after a start-up of two seconds and prints
# one line; sets $total and $rss.
measure() { # layout spot program command...
  local layout=$1 spot=$2 program=$3
  shift 3
  rm -f "$work/frames.txt" "$work/frames.txt.first"
  local launched
  launched=$(now_ns)
  env "${server_env[@]}" LUMERO_FRAME_STATS="$work/frames.txt" "$@" &
  local pid=$!
  sleep 2 # start-up and picture building are not part of the figure
  local p0 s0 w0 v0 t0 p1 s1 w1 v1 t1 sway_rss
  p0=$(cpu_ns "$pid"); s0=$(cpu_ns "$server_pid"); w0=$(switches "$pid"); v0=$(switches "$server_pid"); t0=$(now_ns)
  sleep "$seconds"
  p1=$(cpu_ns "$pid"); s1=$(cpu_ns "$server_pid"); w1=$(switches "$pid"); v1=$(switches "$server_pid"); t1=$(now_ns)
  if [ ! -d "/proc/$pid" ] || [ ! -d "/proc/$server_pid" ]; then
    printf '%-14s %4s %-9s ended during the measured seconds: no figures\n' "$layout" "$spot" "$program"
    wait "$pid" 2>/dev/null || true
    total=0 rss=0
    return 0
  fi
  rss=$(rss_mb "$pid")
  sway_rss=$(rss_mb "$server_pid")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  local cpu server own_wakes sway_wakes
  cpu=$(echo "scale=3; 100 * ($p1 - $p0) / ($t1 - $t0)" | bc)
  server=$(echo "scale=3; 100 * ($s1 - $s0) / ($t1 - $t0)" | bc)
  own_wakes=$(echo "scale=0; 1000000000 * ($w1 - $w0) / ($t1 - $t0)" | bc)
  sway_wakes=$(echo "scale=0; 1000000000 * ($v1 - $v0) / ($t1 - $t0)" | bc)
  total=$(echo "scale=3; $cpu + $server" | bc)
  local median="-" p95="-" late="-" start="-"
  if [ -s "$work/frames.txt" ]; then
    read -r median p95 late < <(awk 'NR > 1 { print }' "$work/frames.txt" | sort -n | awk '{ a[NR] = $1; if ($1 > 30) n++ } END {
      printf "%.2f %.2f %.1f/%d\n", a[int((NR + 1) / 2)], a[int(NR * 0.95 + 0.5)], a[NR], n }')
  fi
  if [ -s "$work/frames.txt.first" ] && [ "$(cat "$work/frames.txt.first")" -gt 0 ]; then
    start=$(echo "scale=1; ($(cat "$work/frames.txt.first") - $launched) / 1000000" | bc)
  fi
  printf '%-14s %4s %-9s %7.3f %7.3f %7.3f %6s %6s %8s %7s %11s %8s %7s %7s\n' "$layout" "$spot" "$program" \
    "$cpu" "$server" "$total" "$own_wakes" "$sway_wakes" "$median" "$p95" "$late" "$start" "$rss" "$sway_rss"
}

convert -size 800x600 gradient:red-blue "BMP3:$work/picture.bmp"
# The program finds its Wayland library (and that its SCREEN mode loads) beside itself.
cp "$build/lumero32" "$build/lumero32-wayland.so" "$build/lumero32-desktop-picture.so" "$build/lumero32-wayland-pointer" \
  "$work/"

printf '%-14s %4s %-9s %7s %7s %7s %6s %6s %8s %7s %11s %8s %7s %7s\n' layout spot program \
  own% sway% total% wake/s swy/s median p95 'max/late>30' start_ms rss_MB sway_MB
# size, the goal for our total against the floor's at Size 100 and at Size 180
for case in "1920x1080 1.25 -" "3840x2160 - 1.5"; do
  read -r size goal100 goal180 <<<"$case"
  for outputs in 1 2; do
    layout="${size}x$outputs"
    # LUMERO_LAYOUTS="3840x2160x2 ..." measures only these.
    [[ " ${LUMERO_LAYOUTS:-$layout} " == *" $layout "* ]] || continue
    start_sway "$size" "$outputs"
    time_starts "$layout" "$(( ${size%x*} * outputs ))" "${size#*x}"
    results=()
    for mode in $modes; do
      for spot in 100 180; do
        write_settings "$spot" "$mode"
        measure "$layout" "$spot" "$(mode_name "$mode")" "$work/lumero32" /s
        results+=("$(mode_name "$mode") $spot $total $rss")
      done
    done
    measure "$layout" - floor "$build/wayland_floor"
    floor=$total
    width=${size%x*} height=${size#*x}
    picture=$(echo "scale=1; $width * $height * 4 * $outputs / 1048576" | bc)
    for result in "${results[@]}"; do
      read -r name spot ours our_rss <<<"$result"
      goal=$([ "$spot" = 100 ] && echo "$goal100" || echo "$goal180")
      printf '%-14s %-6s Size %s: total / floor total = %s%s; RSS %s MB against one picture + 8 MB = %s MB\n' \
        "$layout" "$name" "$spot" "$(ratio "$ours" "$floor")" "$([ "$goal" = - ] || echo " (goal <= $goal)")" \
        "$our_rss" "$(echo "$picture + 8" | bc)"
    done
    stop_server
  done
done
