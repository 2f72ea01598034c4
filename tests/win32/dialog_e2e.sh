#!/usr/bin/env bash
# The settings dialog of Lumero32.scr (/c) under Wine, on the test run's X
# display, with a copy of the program in a folder of its own (so its settings
# file is there too):
# - without a settings file: the controls, their places in the client area,
#   the stored defaults and the visibility rules, the tab order, the dialog
#   centred on the screen; a screenshot shows the glyphs, the red version
#   label, the Japanese title in its font and the group boxes filled;
# - keys change the speed bar and the Action group, and Enter stores the
#   eleven keys in write order and ends with exit code 0;
# - Esc, after changes, leaves a settings file byte for byte as it was.
# - Play mode hides the stop inputs, no sound the WAV panel; Enter with
#   Cancel focused stores nothing.
# - a settings file that cannot be written: Enter shows the error box with
#   the file's path, the dialog stays open, and Esc then ends it.
# Usage: dialog_e2e.sh <Lumero32.scr> <dialog_probe.exe> <message_box_probe.exe>
set -euo pipefail
scr=$1
probe=$2
box_probe=$3
run="$(dirname "$0")/../../cmake/wine-run.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display"; exit 1; }
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
caption="Lumero32 Screen Saver for Windows95  Settings"

folder=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
cp "$scr" "$folder/Lumero32.scr"
ini="$folder/Lumero32.INI"
fail() { echo "FAIL: $*"; exit 1; }

# The program's visible X windows but the application's own window without
# size (1x1 under Wine), which carries the task-bar button.
program_windows() {
  xdotool search --onlyvisible --classname '^lumero32\.scr$' 2>/dev/null | while read -r w; do
    xwininfo -id "$w" | grep -q 'Width: 1$' || echo "$w"
  done
}

# Starts the dialog and reads it back into $folder/probe.txt.
open_dialog() {
  "$run" "$folder/Lumero32.scr" /c &
  pid=$!
  "$run" "$probe" "$caption" | tr -d '\r' >"$folder/probe.txt" || fail "no dialog"
  # Every control of the form's description where it puts it.
  grep '^form .* missing' "$folder/probe.txt" && fail "controls not where the form puts them"
  local controls
  controls=$(sed -n 's/^form-controls=//p' "$folder/probe.txt")
  [ -n "$controls" ] && [ "$(grep -c '^form .* ok ' "$folder/probe.txt")" -eq "$controls" ] ||
    fail "the probe did not check the form's controls"
  window=$(program_windows | head -n1)
  [ -n "$window" ] || fail "no X window of Lumero32.scr"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Presses the keys and waits for the program to end with exit code 0.
press_and_end() {
  xdotool key --clearmodifiers "$@"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the dialog did not close on $*"
  local code=0
  wait "$pid" || code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code after $*"
}

# A control's place, as the probe found it where the form puts it: "left top width height".
place() {
  sed -n "s/^form $1 ok \(-\?[0-9]*\),\(-\?[0-9]*\) \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p" "$folder/probe.txt"
}

has_line() { grep -Eq -- "$1" "$folder/probe.txt" || { cat "$folder/probe.txt"; fail "no line like: $1"; }; }

# Pixels of a rectangle of the screenshot (client coordinates) that pass an awk test on r, g, b.
count_pixels() {
  local x=$(( origin_x + $1 )) y=$(( origin_y + $2 )) w=$3 h=$4 test=$5
  convert "$folder/shot.png" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 txt:- |
    awk -v FS='[(),]+' "NR > 1 { r = \$3; g = \$4; b = \$5; if ($test) n++ } END { print n + 0 }"
}
at_least() { # <what> <count> <minimum>
  [ "$2" -ge "$3" ] || fail "$1: $2 pixels, expected at least $3"
}

echo "Lumero32.scr /c without a settings file"
open_dialog
has_line '^client=471x476 at='
read -r origin_x origin_y < <(sed -n 's/^client=471x476 at=\(-\?[0-9]*\),\(-\?[0-9]*\)$/\1 \2/p' "$folder/probe.txt")
dx=$(( origin_x + 471 / 2 - screen_w / 2 )); dy=$(( origin_y + 476 / 2 - screen_h / 2 ))
[ "${dx#-}" -le 16 ] && [ "${dy#-}" -le 40 ] || fail "dialog at $origin_x,$origin_y is not centred"
# The places are the form's (checked in open_dialog); here what shows and
# what takes the focus.
has_line '^form SpeedSet ok .* visible$'
has_line '^form SizeSet ok .* visible$'
[ "$(grep -c '^ScrollBar "" .* visible tabstop$' "$folder/probe.txt")" -eq 2 ] || fail "the speed bars take no focus"
has_line '^Button "OK" .* visible tabstop$'
has_line '^Button "Cancel" .* visible tabstop$'
has_line '^Button "Cross （通過）" .* visible tabstop checked$'
has_line '^Button "SCREEN" .* visible tabstop checked$'
has_line '^Button "Normal （普通モード）" .* visible tabstop checked$'
has_line '^Static "遊べるセーバー・ルメロ３２" .* visible$'
# The label sizes itself to its text: in a face without Japanese glyphs (no
# replacement for "ＭＳ Ｐゴシック") it comes out at half the width.
read -r _ _ title_width _ < <(place Label8)
[ "$title_width" -ge 120 ] || fail "the Japanese title is $title_width pixels wide: no Japanese face?"
has_line '^Button " 3. Image Mode （カラフル ， 特定のビットマップファイル ， スクリーン  の選択）" .* visible$'
# SCREEN hides the BMP panel; sound on shows the WAV panel with its path.
has_line '^form Panel1 ok [^ ]* [^ ]*$'
has_line '^form Panel2 ok .* visible$'
has_line '^form WaveLabel ok .* visible$'
has_line '^Static "Tada.wav" .* visible$'
has_line '^Button "Key Input" .* visible tabstop checked$'
tab_order=$(awk '/ tabstop/ { match($0, /"[^"]*"/); printf "%s|", substr($0, RSTART + 1, RLENGTH - 2) }' "$folder/probe.txt")
# The two speed bars (no text), then the buttons and each group's selected item.
[ "$tab_order" = "||OK|Cancel|Cross （通過）|SCREEN|Yes|Key Input|Mouse Move|Mouse Click|Normal （普通モード）|" ] ||
  fail "tab order: $tab_order"

import -window root "$folder/shot.png"
# shellcheck disable=SC2046 # each place is four numbers
green=$(count_pixels $(place OkButton) 'g >= 100 && r < 90 && b < 90')
echo "green check mark at 96 dpi: $green pixels"
at_least "green check mark on OK" "$green" 15
# shellcheck disable=SC2046
at_least "red cross on Cancel" "$(count_pixels $(place BitBtn1) 'r >= 150 && g < 90 && b < 90')" 15
# shellcheck disable=SC2046
red=$(count_pixels $(place WavSelectButton) 'r >= 150 && g < 90 && b < 90')
echo "red sound lines at 96 dpi: $red pixels"
at_least "red sound lines on the WAV button" "$red" 4
read -r x y w _ < <(place Label9)
at_least "red version text" "$(count_pixels "$x" "$y" "$w" 15 'r >= 150 && g < 90 && b < 90')" 20
read -r x y _ _ < <(place Label8)
at_least "the Japanese title's strokes" "$(count_pixels "$x" "$y" 144 14 'r < 100 && g < 100 && b < 100')" 150
# The inside of a group box shows the dialog's face, not what lay under it:
# a strip along the bottom of group 1, clear of its controls.
read -r x y w h < <(place GroupBox1)
at_least "face inside group 1" "$(count_pixels $(( x + w - 115 )) $(( y + h - 18 )) 100 10 'r > 150 && g > 150 && b > 150')" 1000

# Right steps the focused speed bar, Tab goes on to Size, OK, Cancel and the
# selected Action item, Right selects the next item, Enter there presses OK.
press_and_end Right Tab Tab Tab Tab Right Return
printf '[Lumero32]\nSpeed=21\nSize=100\nStopOnKey=1\nStopOnMouseMove=1\nStopOnMouseClick=1\nAction=1\nRGBorBmp=2\nBackBmpFile=\nWaveFile=Tada.wav\nWaveYesorNo=0\nControl=0\n' >"$folder/expected.txt"
[ -f "$ini" ] || fail "Enter wrote no settings file"
tr -d '\r' <"$ini" | cmp -s - "$folder/expected.txt" || { cat "$ini"; fail "Enter stored other keys"; }

echo "Lumero32.scr /c, changes, then Esc"
printf '[Lumero32]\r\nSpeed=99\r\n; kept as it is\r\nAction=-7\r\nRGBorBmp=1\r\nBackBmpFile=C:\\pics\\a.bmp\r\n' >"$ini"
cp "$ini" "$folder/before.ini"
open_dialog
# The stored values, brought into range; BMP shows its panel and path.
has_line '^Button "Cross （通過）" .* visible tabstop$'
has_line '^Button "BMP" .* visible tabstop checked$'
has_line '^form Panel1 ok .* visible$'
has_line '^form BMPLabel ok .* visible$'
has_line '^Static "C:\\pics\\a.bmp" .* visible$'
# Speed one down, then Tab to OK and on to Cancel's neighbour, a radio item, selected by the arrows.
press_and_end Left Tab Tab Tab Tab Down Escape
cmp -s "$ini" "$folder/before.ini" || { cat "$ini"; fail "Esc changed the settings file"; }

echo "Lumero32.scr /c in Play mode with the sound off, Enter on Cancel"
printf '[Lumero32]\r\nControl=1\r\nWaveYesorNo=1\r\nRGBorBmp=0\r\n' >"$ini"
cp "$ini" "$folder/before.ini"
open_dialog
# Play mode hides the stop inputs with their group; no sound hides the WAV
# panel; RGB hides the BMP panel.
has_line '^Button "Play （遊びモード）" .* visible tabstop checked$'
has_line '^Button "Key Input" [^ ]* [^ ]*( tabstop)? checked$'
has_line '^form Panel2 ok [^ ]* [^ ]*$'
has_line '^form Panel1 ok [^ ]* [^ ]*$'
# Speed, Size, OK, then Cancel: Enter there is Cancel and stores nothing.
press_and_end Tab Tab Tab Return
cmp -s "$ini" "$folder/before.ini" || { cat "$ini"; fail "Enter on Cancel changed the settings file"; }

# Windows moves a per-monitor aware dialog to a monitor of another density
# with WM_DPICHANGED; Wine never does, so the probe sends it (144 dpi, the
# window's rectangle scaled as Windows suggests). The dialog takes the
# suggested rectangle and lays every control out again at 1.5 times the
# places, fonts and glyphs.
echo "Lumero32.scr /c moved to a monitor of 144 dpi"
printf '[Lumero32]\r\n' >"$ini"
"$run" "$folder/Lumero32.scr" /c &
pid=$!
"$run" "$probe" "$caption" 144 | tr -d '\r' >"$folder/probe.txt" || fail "no dialog, or WM_DPICHANGED could not be sent"
grep '^form .* missing' "$folder/probe.txt" && fail "controls not where the form puts them at 144 dpi"
has_line '^window=([^ ]* [^ ]*) suggested=\1$'
has_line '^client=707x714 at='
read -r origin_x origin_y < <(sed -n 's/^client=707x714 at=\(-\?[0-9]*\),\(-\?[0-9]*\)$/\1 \2/p' "$folder/probe.txt")
read -r _ _ _ version_height < <(place Label9)
[ "$version_height" -ge 20 ] || fail "the version label is $version_height pixels high at 144 dpi: its font was not scaled"
sleep 0.5
import -window root "$folder/shot.png"
# shellcheck disable=SC2046
green144=$(count_pixels $(place OkButton) 'g >= 100 && r < 90 && b < 90')
echo "green check mark at 144 dpi: $green144 pixels"
# 1.5 times the side is 2.25 times the pixels; unscaled glyphs stay at 1.
at_least "green check mark on OK at 144 dpi" "$green144" $(( green * 2 ))
# shellcheck disable=SC2046
red144=$(count_pixels $(place WavSelectButton) 'r >= 150 && g < 90 && b < 90')
echo "red sound lines at 144 dpi: $red144 pixels"
at_least "red sound lines on the WAV button at 144 dpi" "$red144" $(( red * 2 ))
window=$(program_windows | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
press_and_end Escape

echo "Lumero32.scr /c, a settings file that cannot be written, Enter"
rm "$ini"
mkdir "$ini"
open_dialog
xdotool key --clearmodifiers Return
box=$("$run" "$box_probe" "遊べる セーバー  ルメロ ３２" | tr -d '\r') || fail "no error box"
grep -Eqx 'text=[A-Z]:\\.*\\Lumero32\.INI に書き込めません\.' <<<"$box" || { echo "$box"; fail "error box text"; }
grep -qx 'icon=yes' <<<"$box" || fail "error box without its icon"
box_window=$(program_windows | grep -vx "$window" | head -n1)
[ -n "$box_window" ] || fail "no X window of the error box"
xdotool windowfocus --sync "$box_window" 2>/dev/null || true
xdotool key --clearmodifiers Return
for _ in $(seq 50); do program_windows | grep -qx "$box_window" || break; sleep 0.1; done
program_windows | grep -qx "$box_window" && fail "Enter did not close the error box"
kill -0 "$pid" 2>/dev/null || fail "the dialog closed after the error"
xdotool windowfocus --sync "$window" 2>/dev/null || true
press_and_end Escape
[ -d "$ini" ] || fail "the settings folder changed"
echo "ok"
