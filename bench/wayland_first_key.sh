#!/usr/bin/env bash
# How often one key ends the saver on Wayland when it comes with its keyboard:
# for each start, a headless sway of its own (pixman renderer, one output of
# 640x480 or, with two outputs, a second of 320x240 beside it, both there from
# sway's start), the saver in RGB mode, and once its overlay shows, one
# `wtype a`: wtype makes a virtual keyboard, uploads its keymap and presses at
# once, as every client that types through a virtual keyboard does. Prints
# how many starts of how many the key ended. Without a keyboard of the seat's
# own (headless sway has none) the key's keyboard comes with the key; with
# `keyboard` the seat holds one from before the saver, as a desktop does. The
# figure is printed, never judged: the machine is shared. Sway refuses root:
# as root it runs as the user 65534 in a folder that user owns.
#   bench/wayland_first_key.sh [outputs, default 1] [starts, default 20] [keyboard]
set -euo pipefail
cd "$(dirname "$0")/.."
outputs="${1:-1}"
starts="${2:-20}"
standing="${3:-}"
if [ ! -x build/lumero32 ] || [ ! -f build/lumero32-wayland.so ]; then scripts/setup.sh; fi

work=$(mktemp -d)
chmod 711 "$work" # the sway user passes through to its own folder
pids=()
stop_all() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done; pids=(); }
cleanup() { stop_all; rm -rf "$work"; }
trap cleanup EXIT

as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
in_sway() { "${as_user[@]}" env -i HOME="$folder" XDG_RUNTIME_DIR="$folder" PATH=/usr/bin:/bin \
  WAYLAND_DISPLAY="$socket" "$@"; }
# The colour of the layout's pixel 5,5 as six hex digits; empty when grim fails.
pixel() { in_sway grim -t ppm -g '5,5 1x1' - 2>/dev/null | tail -c 3 | od -An -tx1 | tr -d ' \n'; }
# Checks `condition` every 50 ms until it holds, for at most ten seconds.
wait_for() { for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done; return 1; }
socket_of() { find "$folder" -maxdepth 1 -type s -name "$1" | head -n1; }
sway_up() { [ -n "$(socket_of 'wayland-*')" ]; }
desktop_shows() { [ "$(pixel)" = 336699 ]; }
saver_shows() { [ "$(pixel)" = 000000 ]; }
seat_has_keyboard() { in_sway env SWAYSOCK="$(socket_of 'sway-ipc.*')" swaymsg -t get_inputs | grep -q '"type": "keyboard"'; }
saver_ended() { [ ! -d "/proc/$saver" ]; } # bash reaps its children as they end

ended=0
for start in $(seq "$starts"); do
  folder="$work/start-$start"
  mkdir -m 700 "$folder"
  {
    echo 'xwayland disable'
    echo 'output HEADLESS-1 resolution 640x480 position 0 0'
    echo 'output HEADLESS-2 resolution 320x240 position 640 0'
    echo 'output * bg #336699 solid_color'
  } >"$folder/config"
  cp build/lumero32 build/lumero32-wayland.so build/lumero32-desktop-picture.so "$folder/"
  printf '[Lumero32]\nSize=100\nRGBorBmp=0\n' >"$folder/lumero32.INI"
  [ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$folder"
  (cd "$folder" && exec "${as_user[@]}" env -i HOME="$folder" XDG_RUNTIME_DIR="$folder" PATH=/usr/bin:/bin \
    WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS="$outputs" WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c config >sway.log 2>&1) &
  pids+=($!)
  wait_for sway_up || { echo "start $start: sway did not start: $(cat "$folder/sway.log")" >&2; exit 1; }
  socket=$(socket_of 'wayland-*')
  wait_for desktop_shows || { echo "start $start: no desktop" >&2; exit 1; }
  if [ -n "$standing" ]; then
    in_sway wtype -s 86400000 -k k &
    pids+=($!)
    wait_for seat_has_keyboard || { echo "start $start: no keyboard in the seat" >&2; exit 1; }
  fi
  env XDG_RUNTIME_DIR="$folder" WAYLAND_DISPLAY="$socket" "$folder/lumero32" /s >"$folder/saver.log" 2>&1 &
  saver=$!
  wait_for saver_shows || { echo "start $start: the saver did not show" >&2; exit 1; }
  in_sway wtype a
  if wait_for saver_ended && wait "$saver"; then
    ended=$((ended + 1))
  else
    kill "$saver" 2>/dev/null || true
    wait "$saver" 2>/dev/null || true
  fi
  stop_all
done
seat="no keyboard in the seat before the key's"
[ -n "$standing" ] && seat="a keyboard in the seat from before the saver"
echo "one wtype a ended the saver in $ended of $starts starts ($outputs output(s), $seat)"
