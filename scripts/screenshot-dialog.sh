#!/usr/bin/env bash
# Takes a screenshot of the settings dialog under an Xvfb of its own and
# writes it to docs/dialog.png. The program runs from a copy in a temporary
# folder, so the settings file beside the real program is never touched.
# Usage: scripts/screenshot-dialog.sh [build-dir] [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${1:-build}"
output="${2:-docs/dialog.png}"
program="$build_dir/lumero32"
[ -x "$program" ] || { echo "no $program: build it first (scripts/setup.sh)" >&2; exit 1; }
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$program" "$work/lumero32"
# BMP mode with a chosen picture, so that every part of the dialog shows.
printf '[Lumero32]\r\nRGBorBmp=1\r\nBackBmpFile=/home/user/Pictures/sunset.bmp\r\n' >"$work/lumero32.INI"

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 640x560x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

"$work/lumero32" /c &
app_pid=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name 'Lumero32 Screen Saver' 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the dialog did not appear" >&2; exit 1; }
sleep 1 # let it paint

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "wrote $output"
