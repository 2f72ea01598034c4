#!/usr/bin/env bash
# MATE's screen saver end to end: installs our Debian package (the product
# under test; mate-screensaver itself comes with scripts/setup.sh), runs
# mate-screensaver as an unprivileged user in a D-Bus session of its own with
# our program as its one theme, activates it, checks that our spots show in
# its window, deactivates it and checks that our process ends.
# Then once more in SCREEN mode, the default, with a wallpaper on the root
# window as a file manager sets it: MATE keeps no screenshot, so the spots
# show the wallpaper. Last, the preview pane of MATE's preferences shows a
# miniature: spots scaled by the pane's share of the screen. Our package is
# removed again unless it was there before. Exit 77: skipped.
#
#   mate_e2e_test.sh PACKAGE_FOLDER
set -uo pipefail
package=$(ls "$1"/lumero32_*.deb 2>/dev/null | head -n1)
[ -n "$package" ] || { echo "no package in $1 (the package_build test makes it)"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "needs an X display"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "skipped: installing packages needs root"; exit 77; }
[ -z "${LUMERO_SKIP_MATE:-}" ] || { echo "skipped: LUMERO_SKIP_MATE is set"; exit 77; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
installed mate-screensaver || { echo "skipped: mate-screensaver is not installed (scripts/setup.sh installs it)"; exit 77; }

work=$(mktemp -d /tmp/lumero-mate-XXXXXX)
chmod 755 "$work"
had_ours=0; installed lumero32 && had_ours=1
session_pid=""
wallpaper_pid=""
preferences_pid=""
here=$(cd "$(dirname "$0")" && pwd)
cleanup() {
  [ -n "$preferences_pid" ] && kill "$preferences_pid" 2>/dev/null
  [ -n "$wallpaper_pid" ] && kill "$wallpaper_pid" 2>/dev/null && wait "$wallpaper_pid" 2>/dev/null
  # Ending mate-screensaver ends its D-Bus session too.
  [ -s "$work/out/pid" ] && kill "$(cat "$work/out/pid")" 2>/dev/null
  [ -n "$session_pid" ] && wait "$session_pid" 2>/dev/null
  [ $had_ours -eq 1 ] || dpkg -P lumero32 >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

dpkg -i "$package" >/dev/null || { echo "cannot install $package"; exit 1; }

mkdir -p "$work/home/.config/lumero32" "$work/run" "$work/out"
printf '[Lumero32]\nRGBorBmp=0\nWaveYesorNo=1\n' > "$work/home/.config/lumero32/lumero32.INI"
chown -R 65534:65534 "$work/home" "$work/run" "$work/out"
chmod 700 "$work/run"
xsetroot -solid '#336699'

# The session: settings, then mate-screensaver in the foreground of the
# D-Bus session, which lives until this script ends it.
cat > "$work/session.sh" <<'SESSION'
#!/bin/sh
export GSETTINGS_BACKEND=keyfile
gsettings set org.mate.screensaver mode 'single'
gsettings set org.mate.screensaver themes "['screensavers-lumero32']"
gsettings set org.mate.screensaver lock-enabled false
echo $$ > "$OUT/pid"
echo "$DBUS_SESSION_BUS_ADDRESS" > "$OUT/bus"
exec mate-screensaver --no-daemon
SESSION
chmod 755 "$work/session.sh"
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home" XDG_RUNTIME_DIR="$work/run" OUT="$work/out" NO_AT_BRIDGE=1 \
  dbus-run-session -- "$work/session.sh" >"$work/session.log" 2>&1 &
session_pid=$!
for _ in $(seq 100); do [ -s "$work/out/bus" ] && break; sleep 0.1; done
as_user() {
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
    DBUS_SESSION_BUS_ADDRESS="$(cat "$work/out/bus")" GSETTINGS_BACKEND=keyfile "$@"
}
for _ in $(seq 100); do as_user mate-screensaver-command --query >/dev/null 2>&1 && break; sleep 0.1; done

status=0
# Runs a command until it succeeds or the seconds pass; whether it did.
until_true() {
  local end=$(( $(date +%s) + $1 ))
  shift
  until "$@"; do
    [ "$(date +%s)" -lt "$end" ] || return 1
    sleep 0.1
  done
}
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; status=1; fi; }

as_user mate-screensaver-command --activate >/dev/null
program=/usr/libexec/xscreensaver/lumero32
for _ in $(seq 100); do pgrep -f "^$program" >/dev/null && break; sleep 0.1; done
pid=$(pgrep -f "^$program" | head -n1)
check "MATE's screen saver started our program" '[ -n "$pid" ]'
# The spots once they show: a screenshot until some of it is lit, but not most.
spots_in_shot() {
  import -window root "$work/shot.png"
  lit=$(convert "$work/shot.png" -fill white +opaque black -fill black -opaque black -format '%[fx:mean]' info:)
  awk -v f="$lit" 'BEGIN {exit !(f > 0.01 && f < 0.2)}'
}
until_true 20 spots_in_shot || true
echo "share of the screen that is not black: $lit"
check "our spots show in its window" "awk -v f=$lit 'BEGIN {exit !(f > 0.01 && f < 0.2)}'"
# MATE's window as the program that runs now was given it: MATE may start
# the program again in a new window of its own while the first goes.
child_fills_window() {
  pid=$(pgrep -n -f "^$program")
  window=$(tr '\0' '\n' < /proc/"$pid"/environ 2>/dev/null | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  [ -n "$window" ] && xwininfo -children -id "$window" 2>/dev/null | grep -q '"lumero32")  1024x768+0+0'
}
check "our window is a child of MATE's filling it" "until_true 20 child_fills_window"

began=$(date +%s%N)
as_user mate-screensaver-command --deactivate >/dev/null
for _ in $(seq 120); do pgrep -f "^$program" >/dev/null || break; sleep 0.05; done
check "our process ends on deactivation" '! pgrep -f "^$program" >/dev/null'
echo "program gone $(( ($(date +%s%N) - began) / 1000000 )) ms after --deactivate"

# SCREEN mode with a wallpaper of two colours, left and right.
python3 "$here/x_probe.py" wallpaper-pixmap c03020 20a040 >"$work/wallpaper.out" 2>&1 &
wallpaper_pid=$!
for _ in $(seq 50); do grep -q ready "$work/wallpaper.out" && break; sleep 0.1; done
printf '[Lumero32]\nWaveYesorNo=1\n' > "$work/home/.config/lumero32/lumero32.INI"
as_user mate-screensaver-command --activate >/dev/null
for _ in $(seq 100); do pgrep -f "^$program" >/dev/null && break; sleep 0.1; done
wallpaper_in_shot() {
  import -window root "$work/screen.png"
  lit=$(convert "$work/screen.png" -fill white +opaque black -fill black -opaque black -format '%[fx:mean]' info:)
  wallpaper=$(convert "$work/screen.png" -fill white -opaque '#c03020' -opaque '#20a040' -fill black +opaque white \
    -format '%[fx:mean]' info:)
  awk -v f="$lit" -v w="$wallpaper" 'BEGIN {exit !(f > 0.01 && w > f * 0.99)}'
}
until_true 20 wallpaper_in_shot || true
echo "share of the screen that is not black: $lit, in the wallpaper's colours: $wallpaper"
check "the spots show the wallpaper in SCREEN mode" \
  "awk -v f=$lit -v w=$wallpaper 'BEGIN {exit !(f > 0.01 && w > f * 0.99)}'"
as_user mate-screensaver-command --deactivate >/dev/null
for _ in $(seq 120); do pgrep -f "^$program" >/dev/null || break; sleep 0.05; done

# The preferences, whose pane runs our program in a window of its own.
# Started without a shell in between, so that its id is the program's.
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home" XDG_RUNTIME_DIR="$work/run" \
  DBUS_SESSION_BUS_ADDRESS="$(cat "$work/out/bus")" GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 \
  mate-screensaver-preferences >"$work/preferences.log" 2>&1 &
preferences_pid=$!
for _ in $(seq 100); do pgrep -f "^$program" >/dev/null && break; sleep 0.1; done
pid=$(pgrep -f "^$program" | head -n1)
check "the preferences' pane started our program" '[ -n "$pid" ]'
pane=$(tr '\0' '\n' < /proc/"$pid"/environ 2>/dev/null | sed -n 's/^XSCREENSAVER_WINDOW=//p')
# The pane's place once the preferences have laid it out: it is made 1x1
# and takes its size after, which on a loaded machine can be a while later.
pane_laid_out() {
  read -r px py pw ph < <(xwininfo -id "$pane" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width/ {w=$NF} /Height/ {h=$NF} END {print x, y, w, h}')
  [ "${pw:-0}" -gt 1 ] && [ "${ph:-0}" -gt 1 ]
}
until_true 20 pane_laid_out || true
read -r sw sh < <(xwininfo -root | awk '/Width/ {w=$NF} /Height/ {h=$NF} END {print w, h}')
# The settings' size 100 times the smaller share of the screen, across or down.
size=$(awk -v w="$pw" -v h="$ph" -v sw="$sw" -v sh="$sh" 'BEGIN {s = w / sw; if (h / sh < s) s = h / sh;
  print int(100 * s + 0.5)}')
# The pane once both spots show in it.
spots_in_pane() {
  import -window root "$work/pane.png"
  convert "$work/pane.png" -crop "${pw}x${ph}+${px}+${py}" +repage "$work/pane.png"
  lit=$(convert "$work/pane.png" -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:)
  wallpaper=$(convert "$work/pane.png" -fill white -opaque '#c03020' -opaque '#20a040' -fill black +opaque white \
    -format '%[fx:round(mean*w*h)]' info:)
  awk -v n="$lit" -v d="$size" 'BEGIN {a = 3.1416 / 4 * d * d; exit !(n > 0.9 * a)}'
}
until_true 20 spots_in_pane || true
echo "pane ${pw}x${ph} on a ${sw}x${sh} screen: spots of $size pixels expected, $lit pixels lit, $wallpaper of the wallpaper"
check "the pane is smaller than the screen" '[ "$pw" -lt "$sw" ] && [ "$ph" -lt "$sh" ]'
check "the pane's spots are scaled by its share of the screen" \
  "awk -v n=$lit -v d=$size 'BEGIN {a = 3.1416 / 4 * d * d; exit !(n > 0.9 * a && n < 2.2 * a)}'"
check "the pane's spots show the wallpaper" "awk -v n=$lit -v w=$wallpaper 'BEGIN {exit !(w > 0.9 * n)}'"
kill "$preferences_pid"
for _ in $(seq 100); do pgrep -f "^$program" >/dev/null || break; sleep 0.05; done
check "our process ends with the preferences" '! pgrep -f "^$program" >/dev/null'
exit $status
