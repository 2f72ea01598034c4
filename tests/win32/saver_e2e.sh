#!/usr/bin/env bash
# The saver and the preview of Lumero32.scr under Wine, on the test run's X
# display, driven with xdotool and read back with screenshots:
# - /s covers the whole screen above another window: a frameless topmost
#   pop-up, SC_SCREENSAVE refused, and the screen after frame 1 is, pixel for
#   pixel, what the portable core draws for frame 1 (RGB, BMP and SCREEN,
#   and BMP once more with the frames drawn in memory and sent);
# - a key, a click, and a mouse movement once ten frames are drawn each end
#   it with exit code 0; the window appearing under a still pointer, a
#   movement during the first frames and movements in Play mode do not;
# - with every stop input off, keys, clicks and movements do nothing and
#   Alt+F4 ends it; a second start beside it ends at once with exit code 0;
# - /p HWND runs as a child filling the host's client area and ends with
#   the host;
# - a text file as the BMP gives the error box, then a black saver.
# Usage: saver_e2e.sh <Lumero32.scr> <saver_probe.exe> <message_box_probe.exe> <frame_reference.exe>
set -euo pipefail
source "$(dirname "$0")/scr_e2e_common.sh" "$1"
probe=$2
box_probe=$3
reference=$4

expect_running() { kill -0 "$1" 2>/dev/null || fail "ended, but should still run"; }

shot() { import -window root -depth 8 "ppm:$1"; }
all_black() { [ "$(convert "$1" -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ]; }

# matches <screenshot> <reference files...>: whether one of them is the same
# picture, byte for byte.
matches() {
  local shot=$1 ref
  shift
  for ref in "$@"; do cmp -s "$shot" "$ref" && return 0; done
  for ref in "$@"; do
    echo "$(basename "$ref"): $(compare -metric AE "$shot" "$ref" null: 2>&1) pixels differ"
  done
  return 1
}

# --- The screen after frame 1, in each picture mode, over another window.
xsetroot -solid '#336699'
xmessage -geometry +40+60 "a window that the saver covers" 2>/dev/null &
pids+=($!)
convert -size 97x61 gradient:red-blue -swirl 120 "BMP3:$work/picture.bmp"

# frame_one <mode> [client]: with "client", the window holds no picture and
# the frames are drawn in memory and sent (LUMERO_CLIENT_FRAMES=1).
frame_one() {
  local mode=$1
  saver_env=()
  [ "${2:-}" = client ] && saver_env=(LUMERO_CLIENT_FRAMES=1)
  echo "frame 1, $mode mode ${2:-}"
  xdotool mousemove 1000 700
  sleep 0.3
  case $mode in
    rgb) settings Speed=3000 RGBorBmp=0 >"$work/Lumero32.INI" ;;
    bmp) settings Speed=3000 RGBorBmp=1 "BackBmpFile=$(winpath "$work/picture.bmp")" >"$work/Lumero32.INI" ;;
    screen) shot "$work/desktop.ppm"; settings Speed=3000 RGBorBmp=2 >"$work/Lumero32.INI" ;;
  esac
  start_saver /s
  # Frame 1 is drawn as soon as the window has been painted black; frame 2
  # follows three seconds later. The shot is taken once the spots have
  # shown for a moment.
  wait_saver_window
  for _ in $(seq 30); do
    shot "$work/shot.ppm"
    all_black "$work/shot.ppm" || break
    sleep 0.1
  done
  sleep 0.3
  shot "$work/shot.ppm"
  # The window as Windows sees it, and SC_SCREENSAVE refused.
  local seen expected
  seen=$("$run" "$probe" window | tr -d '\r' | sort)
  expected=$(printf '%s\n' popup=yes caption=no topmost=yes "rect=0,0,$screen_w,$screen_h" \
    "screen=0,0,$screen_w,$screen_h" screensave=0 screensave_low_bits=0 standing=yes | sort)
  [ "$seen" = "$expected" ] || fail "$(printf 'window seen:\n%s\nexpected:\n%s' "$seen" "$expected")"
  xdotool key space
  expect_exit "$saver" 0 5

  local refs=()
  case $mode in
    rgb)
      # The pattern comes from the clock: one of the five.
      for p in 0 1 2 3 4; do
        "$run" "$reference" "$screen_w" "$screen_h" "$screen_w" "$screen_h" 1 "$work/rgb$p" rgb $p
        refs+=("$work/rgb$p-1.ppm")
      done ;;
    bmp) "$run" "$reference" "$screen_w" "$screen_h" "$screen_w" "$screen_h" 1 "$work/bmp" bmp "$work/picture.bmp"
      refs+=("$work/bmp-1.ppm") ;;
    screen) "$run" "$reference" "$screen_w" "$screen_h" "$screen_w" "$screen_h" 1 "$work/screen" screen "$work/desktop.ppm"
      refs+=("$work/screen-1.ppm") ;;
  esac
  matches "$work/shot.ppm" "${refs[@]}" || fail "the screen is not frame 1 of the $mode reference"
}
frame_one rgb
frame_one bmp
frame_one screen
frame_one bmp client
saver_env=()

# --- Stop inputs. The window appears under a still pointer: that is no
# movement, so the saver still runs once ten frames have passed.
stop_by() {
  echo "stop by $1"
  xdotool mousemove 500 400
  settings Speed=20 RGBorBmp=0 >"$work/Lumero32.INI"
  start_saver /s
  wait_saver_window
  sleep 1
  expect_running "$saver"
  case $1 in
    key) xdotool key a ;;
    click) xdotool click 1 ;;
    move) xdotool mousemove 520 410 ;;
  esac
  expect_exit "$saver" 0 5
}
stop_by key
stop_by click
stop_by move

echo "no stop by movement during the first ten frames"
xdotool mousemove 500 400
settings Speed=400 RGBorBmp=0 >"$work/Lumero32.INI"
start_saver /s
wait_saver_window
xdotool mousemove 520 410
sleep 0.5
expect_running "$saver"
# Ten frames take four seconds; a loaded machine may take longer, so the
# pointer keeps moving until the saver ends.
sleep 4
for i in $(seq 20); do
  kill -0 "$saver" 2>/dev/null || break
  xdotool mousemove $(( 540 + i % 2 * 10 )) 420
  sleep 0.5
done
expect_exit "$saver" 0 1

echo "Play mode: movements steer and never end the saver; a click does"
xdotool mousemove 500 400
settings Speed=20 RGBorBmp=0 Control=1 >"$work/Lumero32.INI"
start_saver /s
wait_saver_window
sleep 1
xdotool mousemove 300 300
sleep 0.3
xdotool mousemove 600 500
sleep 0.5
expect_running "$saver"
xdotool click 1
expect_exit "$saver" 0 5

# --- Every stop input off: only the close command ends the saver.
echo "Alt+F4 with every stop input off; a second start beside it"
settings Speed=20 RGBorBmp=0 StopOnKey=0 StopOnMouseMove=0 StopOnMouseClick=0 >"$work/Lumero32.INI"
start_saver /s
first=$saver
wait_saver_window
sleep 0.5
xdotool key a click 1 mousemove 100 100
sleep 1
expect_running "$first"
for role in /s /c; do
  start_saver $role
  expect_exit "$saver" 0 10
done
[ "$(xdotool search --onlyvisible --classname '^lumero32\.scr$' | wc -l)" -eq 1 ] || fail "a second window appeared"
expect_running "$first"
xdotool key alt+F4
expect_exit "$first" 0 5

# --- The preview in a host window of ours. Wine shows no drawing of a child
# window whose top-level window belongs to another process, so the frames
# are counted rather than looked at.
echo "/p HWND in a host window, ending with it"
settings Speed=20 RGBorBmp=0 >"$work/Lumero32.INI"
"$run" "$probe" host 4000 >"$work/host.out" &
host=$!
pids+=("$host")
for _ in $(seq 100); do grep -q '^client=' "$work/host.out" 2>/dev/null && break; sleep 0.1; done
handle=$(tr -d '\r' <"$work/host.out" | sed -n 's/^hwnd=//p')
[ -n "$handle" ] || fail "no host window"
LUMERO_FRAME_STATS=$(winpath "$work/stats") "$run" "$scr" /p "$handle" &
saver=$!
pids+=("$saver")
wait "$host" || fail "the host failed"
expect_exit "$saver" 0 5
seen=$(tr -d '\r' <"$work/host.out" | grep -E '^child')
expected=$(printf '%s\n' "child=yes popup=no" "child_client=0,0,320,240")
[ "$seen" = "$expected" ] || fail "$(printf 'child seen:\n%s\nexpected:\n%s' "$seen" "$expected")"
[ "$(wc -l <"$work/stats")" -ge 10 ] || fail "the preview drew $(wc -l <"$work/stats") frames"

# --- A text file as the BMP: the error box, then a black saver that a key ends.
echo "a text file as the BMP"
echo "not a picture" >"$work/text.bmp"
settings RGBorBmp=1 "BackBmpFile=$(winpath "$work/text.bmp")" >"$work/Lumero32.INI"
start_saver /s
seen=$("$run" "$box_probe" Lumero32 | tr -d '\r' | sort)
expected=$(printf '%s\n' caption=Lumero32 "text=ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です." icon=yes button=OK default=OK | sort)
[ "$seen" = "$expected" ] || fail "$(printf 'box seen:\n%s\nexpected:\n%s' "$seen" "$expected")"
# The black saver is on the screen before the box, which stands above it:
# the screen's corners are black (the bare X screen is not) and the box's
# middle is not.
wait_saver_window
shot "$work/box.ppm"
for corner in 16x16+0+0 16x16+$((screen_w - 16))+$((screen_h - 16)); do
  convert "$work/box.ppm" -crop "$corner" "$work/corner.ppm"
  all_black "$work/corner.ppm" || fail "the desktop shows at $corner behind the error box"
done
convert "$work/box.ppm" -crop 32x32+$((screen_w / 2 - 16))+$((screen_h / 2 - 16)) "$work/middle.ppm"
all_black "$work/middle.ppm" && fail "the error box is not above the saver"
# The box is the program's window that does not cover the screen.
box=$(xdotool search --onlyvisible --classname '^lumero32\.scr$' | while read -r w; do
  xwininfo -id "$w" | grep -q -- "-geometry ${screen_w}x${screen_h}+0+0" || echo "$w"; done | head -n1)
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key --clearmodifiers Return
# Gone from the screen: Wine takes a few seconds to let a window go where no
# window manager answers.
for _ in $(seq 150); do
  xwininfo -id "$box" 2>/dev/null | grep IsViewable >/dev/null || break
  sleep 0.1
done
xwininfo -id "$box" 2>/dev/null | grep IsViewable >/dev/null && fail "Return did not close the error box"
wait_saver_window
sleep 1
shot "$work/shot.ppm"
all_black "$work/shot.ppm" || fail "the saver is not all black"
xdotool key q
expect_exit "$saver" 0 5
echo "ok"
