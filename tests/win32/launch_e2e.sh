#!/usr/bin/env bash
# Lumero32.scr started as Windows starts it, under Wine, on the test run's X
# display:
# - every form that opens the settings (none, /c, /C, -c, /c:HWND, /c HWND,
#   -C:HWND) shows the dialog; its one task-bar button carries the
#   application's title; the dialog is modal to the window named, else to
#   the one in the foreground (owned through the application's window, the
#   caller disabled) until Esc closes it, and the caller takes input again;
# - /S runs the saver, with no task-bar button, /P HWND the preview in that
#   window, the handle also in the forms above 2^31;
# - another program taking the foreground ends the saver, in Play mode too;
# - a display change makes the saver cover the virtual screen again;
# - frame pacing at Speed 20: the frame periods' median and 95th percentile
#   are printed (figures, not checked).
# Usage: launch_e2e.sh <Lumero32.scr> <launch_probe.exe>
set -euo pipefail
source "$(dirname "$0")/scr_e2e_common.sh" "$1"
probe=$2
title="遊べる セーバー  ルメロ ３２"
caption="Lumero32 Screen Saver for Windows95  Settings"

# Two callers' windows, as the Screen Saver Settings would be: the second
# one made is in the foreground.
# start_host <caption> <name>: its handle in $handle.
start_host() {
  "$run" "$probe" host "$1" >"$work/$2.out" &
  pids+=($!)
  for _ in $(seq 100); do grep -q '^hwnd=' "$work/$2.out" 2>/dev/null && break; sleep 0.1; done
  handle=$(tr -d '\r' <"$work/$2.out" | sed -n 's/^hwnd=//p')
  [ -n "$handle" ] || fail "no window $1"
  sleep 1
}
start_host "Named caller" named
host=$handle
start_host "Foreground caller" foreground
foreground=$handle

# --- The settings, in every form that asks for them: modal to the window
# named, else to the one in the foreground.
settings_by() {
  local caller=$1 handle=$2
  shift 2
  echo "settings: Lumero32.scr $*"
  start_saver "$@"
  local seen expected
  seen=$("$run" "$probe" settings "$caption" | tr -d '\r') || fail "no dialog for $*"
  expected=$(printf '%s\n' "dialog_owner=LumeroApplication" "caller=$caller" "caller_enabled=no" "task_bar=$title")
  [ "$seen" = "$expected" ] || fail "$(printf 'seen:\n%s\nexpected:\n%s' "$seen" "$expected")"
  local window
  window=$(xdotool search --onlyvisible --name "^${caption}\$" | head -n1)
  [ -n "$window" ] || fail "no X window of the dialog"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  expect_exit "$saver" 0 10
  [ "$("$run" "$probe" enabled "$handle" | tr -d '\r')" = "enabled=yes" ] || fail "the caller stays disabled"
}
# Closing the dialog gives the foreground back to its caller, so the forms
# that name no window come first.
settings_by "Foreground caller" "$foreground"
settings_by "Foreground caller" "$foreground" /c
settings_by "Foreground caller" "$foreground" /C
settings_by "Foreground caller" "$foreground" -c
settings_by "Named caller" "$host" "/c:$host"
settings_by "Named caller" "$host" /c "$host"
settings_by "Named caller" "$host" "-C:$host"
settings_by "Named caller" "$host" "/c:$(( 0xFFFF0000 | (host & 0xFFFF) ))"

# --- /S and /P HWND as Windows writes them.
echo "saver: Lumero32.scr /S"
settings Speed=20 RGBorBmp=0 >"$work/Lumero32.INI"
xdotool mousemove 500 400
start_saver /S
wait_saver_window
# No task-bar button and no Alt+Tab entry: a tool window, and no other
# window of its process that would have one.
[ "$("$run" "$probe" saverbar | tr -d '\r')" = "tool_window=yes" ] || fail "the saver has a task-bar button"
sleep 0.5
xdotool key a
expect_exit "$saver" 0 5

# 64-bit Windows hands out handles above 2^31, and a caller may write one
# unsigned or as its 64-bit sign extension. Wine, as Windows, knows a window
# by its handle's low word when the high word is all ones, so the host's
# handle in those forms names the host.
large=$(( 0xFFFF0000 | (host & 0xFFFF) ))
for form in "$host" "$large" "$(printf '%u' $(( large - 0x100000000 )))" "$(( large - 0x100000000 ))"; do
  echo "preview: Lumero32.scr /P $form"
  start_saver /P "$form"
  [ "$("$run" "$probe" preview "$host" | tr -d '\r')" = "child=yes" ] || fail "no preview in the caller's window for /P $form"
  expect_exit "$saver" 0 10
done

# --- Another program takes the foreground: the saver ends, in Play mode too.
for control in 0 1; do
  echo "foreground taken, Control=$control"
  settings Speed=20 RGBorBmp=0 Control=$control >"$work/Lumero32.INI"
  start_saver /s
  wait_saver_window
  sleep 1
  [ "$("$run" "$probe" whose | tr -d '\r')" = "foreground_class=TDesktopWindow" ] || fail "the saver is not in the foreground"
  "$run" "$probe" foreground >"$work/foreground.out" &
  taker=$!
  pids+=("$taker")
  # The probe asks for the foreground; under Wine the X input focus is what
  # reliably moves it, so it is moved there too.
  for _ in $(seq 50); do
    taker_window=$(xdotool search --onlyvisible --name '^Lumero foreground taker$' 2>/dev/null | head -n1) && [ -n "$taker_window" ] && break
    sleep 0.1
  done
  [ -n "$taker_window" ] || fail "no window of the probe"
  xdotool windowfocus "$taker_window"
  expect_exit "$saver" 0 10
  wait "$taker" || true
  grep -q 'foreground=yes' "$work/foreground.out" || fail "the probe did not get the foreground"
done

# --- A display change: the saver covers the virtual screen again.
echo "display change"
settings Speed=20 RGBorBmp=0 >"$work/Lumero32.INI"
start_saver /s
wait_saver_window
sleep 0.5
seen=$("$run" "$probe" displaychange | tr -d '\r')
grep -qx "shrunk=10,20,210,170" <<<"$seen" || fail "$(printf 'the probe could not shrink the saver:\n%s' "$seen")"
grep -qx "rect=0,0,$screen_w,$screen_h" <<<"$seen" || fail "$(printf 'after the display change:\n%s' "$seen")"
grep -qx "screen=0,0,$screen_w,$screen_h" <<<"$seen" || fail "$(printf 'virtual screen:\n%s' "$seen")"
xdotool key a
expect_exit "$saver" 0 5

# --- Frame pacing at Speed 20, as figures.
echo "frame pacing at Speed 20"
saver_env=("LUMERO_FRAME_STATS=$(winpath "$work/stats")")
start_saver /s
wait_saver_window
sleep 5
xdotool key a
expect_exit "$saver" 0 5
saver_env=()
sort -n "$work/stats" | tr -d '\r' | awk '{ v[NR] = $1 } END {
  if (NR < 20) { print "FAIL: only " NR " frames"; exit 1 }
  m = v[int((NR + 1) / 2)]; p = v[int(NR * 0.95 + 0.5)]
  printf "frames %d, period median %.2f ms, 95th percentile %.2f ms\n", NR, m, p }'
echo "ok"
