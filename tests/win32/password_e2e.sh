#!/usr/bin/env bash
# Lumero32.scr /a under Wine, on the test run's X display: one box captioned
# with the program's title, the text "Password not supported", no icon and
# one default button "OK", centred on the screen; Enter closes it and the
# program ends with exit code 0.
# Usage: password_e2e.sh <Lumero32.scr> <message_box_probe.exe>
set -euo pipefail
scr=$1
probe=$2
run="$(dirname "$0")/../../cmake/wine-run.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display"; exit 1; }

"$run" "$scr" /a &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT

seen=$("$run" "$probe" Lumero32 | tr -d '\r' | sort)
expected=$(printf '%s\n' "caption=Lumero32" "text=Password not supported" "button=OK" "default=OK" "icon=no" | sort)
if [ "$seen" != "$expected" ]; then
  printf 'box seen:\n%s\nexpected:\n%s\n' "$seen" "$expected"
  exit 1
fi

# The box as a window on the X screen: its centre near the screen's centre.
window=""
for _ in $(seq 50); do
  window=$(xdotool search --onlyvisible --name '^Lumero32$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no visible X window named Lumero32"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
dx=$(( X + WIDTH / 2 - screen_w / 2 )); dy=$(( Y + HEIGHT / 2 - screen_h / 2 ))
if [ "${dx#-}" -gt 16 ] || [ "${dy#-}" -gt 16 ]; then
  echo "box at ${X},${Y} ${WIDTH}x${HEIGHT} is not centred on ${screen_w}x${screen_h}"
  exit 1
fi

# Enter presses the default button.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers Return
for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
  echo "Enter did not close the box"
  exit 1
fi
trap - EXIT
wait $pid && code=0 || code=$?
[ "$code" -eq 0 ] || { echo "exit code $code"; exit 1; }
echo "ok: /a showed the box and ended with exit code 0"
