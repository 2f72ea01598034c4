#!/usr/bin/env bash
# The boxes of Lumero32.scr under Wine, on the test run's X display, each
# read back as a person sees it, closed with Enter, with the exit code after:
# - /a: caption the program's title, "Password not supported", no icon, one
#   default button "OK"; exit code 0.
# - /p abc: the report of an unhandled error, caption "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", the stop
#   icon, "'abc' は整数ではありません"; exit code 1.
# - /p with a handle that names no window: the same report with
#   "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました"; exit code 1.
# Every box stands centred on the screen.
# Usage: message_e2e.sh <Lumero32.scr> <message_box_probe.exe>
set -euo pipefail
scr=$1
probe=$2
run="$(dirname "$0")/../../cmake/wine-run.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display"; exit 1; }
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

# check_box <expected exit code> <caption> <expected probe lines...> -- <arguments...>
check_box() {
  local code=$1 caption=$2
  shift 2
  local lines=()
  while [ "$1" != "--" ]; do lines+=("$1"); shift; done
  shift
  echo "Lumero32.scr $*"

  "$run" "$scr" "$@" &
  local pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT

  local seen expected
  seen=$("$run" "$probe" "$caption" | tr -d '\r' | sort)
  expected=$(printf '%s\n' "caption=$caption" "${lines[@]}" | sort)
  if [ "$seen" != "$expected" ]; then
    printf 'box seen:\n%s\nexpected:\n%s\n' "$seen" "$expected"
    return 1
  fi

  # The box as a window on the X screen, centred.
  local window="" X Y WIDTH HEIGHT SCREEN WINDOW
  for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --classname '^lumero32\.scr$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no visible X window of Lumero32.scr"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local dx=$(( X + WIDTH / 2 - screen_w / 2 )) dy=$(( Y + HEIGHT / 2 - screen_h / 2 ))
  if [ "${dx#-}" -gt 16 ] || [ "${dy#-}" -gt 16 ]; then
    echo "box at ${X},${Y} ${WIDTH}x${HEIGHT} is not centred on ${screen_w}x${screen_h}"
    return 1
  fi

  # Enter presses the default button.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then
    echo "Enter did not close the box"
    return 1
  fi
  trap - EXIT
  local got=0
  wait $pid || got=$?
  [ "$got" -eq "$code" ] || { echo "exit code $got, expected $code"; return 1; }
}

check_box 0 Lumero32 "text=Password not supported" "icon=no" "button=OK" "default=OK" -- /a
check_box 1 "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ" "text='abc' は整数ではありません" "icon=yes" "button=OK" "default=OK" -- /p abc
check_box 1 "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ" "text=ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました" "icon=yes" "button=OK" "default=OK" -- /p 2147483600
echo "ok"
