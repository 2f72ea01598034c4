#!/usr/bin/env bash
# The Windows installer under Wine, silent (/S) as an administrator's script
# would run it, in the test run's Wine prefix:
# - it puts Lumero32.scr and Tada.wav, the same bytes as built, into the
#   system folder, makes Lumero32 the current screen saver (SCRNSAVE.EXE in
#   HKCU\Control Panel\Desktop, ScreenSaveActive 1 where savers were off,
#   the user's ScreenSaveTimeOut kept, 600 where none was) and registers its uninstaller in the list of
#   installed programs;
# - the uninstaller, silent too, removes the files, the registry values and
#   itself, and leaves a screen saver of another program chosen;
# - the 32-bit saver, when the installer holds it, goes into SysWOW64, the
#   system folder of 32-bit programs;
# - the zip holds exactly the saver and its sound.
# Usage: installer_e2e.sh <setup.exe> <zip> <Lumero32.scr> <Tada.wav> [<32-bit Lumero32.scr>]
set -euo pipefail
run="$(cd "$(dirname "$0")/../../cmake" && pwd)/wine-run.sh"
setup=$1 zip=$2 scr=$3 wav=$4 scr32=${5:-}
fail() { echo "FAIL: $*"; exit 1; }

# The prefix's folders as Linux paths.
prefix=${WINEPREFIX:-$HOME/.wine}
system32="$prefix/drive_c/windows/system32"
syswow64="$prefix/drive_c/windows/syswow64"
program_dir="$prefix/drive_c/Program Files/Lumero32"
desktop_key='HKCU\Control Panel\Desktop'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumero32'

# reg_value <key> <name>: the value's data, or nothing when it is missing.
reg_value() {
  "$run" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '
    { line = $0; sub(/^[ \t]+/, "", line) }
    index(line, n " ") == 1 { sub(/^[^ \t]+[ \t]+REG_[A-Z_]+[ \t]*/, "", line); print line }'
}

# Whatever an earlier run left behind is not this run's. Screen savers are
# off, with no time set, as for a user who never chose one.
for name in SCRNSAVE.EXE ScreenSaveTimeOut; do
  "$run" reg delete "$desktop_key" /v "$name" /f >/dev/null 2>&1 || true
done
"$run" reg add "$desktop_key" /v ScreenSaveActive /d 0 /f >/dev/null

echo "silent install"
"$run" "$setup" /S
for _ in $(seq 100); do [ -f "$program_dir/Uninstall.exe" ] && break; sleep 0.1; done
cmp -s "$scr" "$system32/Lumero32.scr" || fail "Lumero32.scr is not in the system folder as built"
cmp -s "$wav" "$system32/Tada.wav" || fail "Tada.wav is not in the system folder as built"
if [ -n "$scr32" ]; then
  cmp -s "$scr32" "$syswow64/Lumero32.scr" || fail "the 32-bit Lumero32.scr is not in SysWOW64 as built"
  cmp -s "$wav" "$syswow64/Tada.wav" || fail "Tada.wav is not in SysWOW64"
fi
[ -f "$program_dir/Uninstall.exe" ] || fail "no uninstaller"
[ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\Lumero32.scr' ] ||
  fail "SCRNSAVE.EXE is '$(reg_value "$desktop_key" SCRNSAVE.EXE)'"
[ "$(reg_value "$desktop_key" ScreenSaveActive)" = 1 ] || fail "ScreenSaveActive is '$(reg_value "$desktop_key" ScreenSaveActive)'"
[ "$(reg_value "$desktop_key" ScreenSaveTimeOut)" = 600 ] || fail "ScreenSaveTimeOut is '$(reg_value "$desktop_key" ScreenSaveTimeOut)'"
[ "$(reg_value "$uninstall_key" DisplayName)" = "Lumero32 screen saver" ] || fail "no DisplayName"
[ "$(reg_value "$uninstall_key" UninstallString)" = '"C:\Program Files\Lumero32\Uninstall.exe"' ] ||
  fail "UninstallString is '$(reg_value "$uninstall_key" UninstallString)'"
[ "$(reg_value "$uninstall_key" QuietUninstallString)" = '"C:\Program Files\Lumero32\Uninstall.exe" /S' ] ||
  fail "no QuietUninstallString"
[ "$(reg_value "$uninstall_key" DisplayIcon)" = 'C:\windows\system32\Lumero32.scr,0' ] || fail "no DisplayIcon"
[ -n "$(reg_value "$uninstall_key" DisplayVersion)" ] || fail "no DisplayVersion"

echo "silent uninstall"
# The uninstaller runs from a copy in the temporary folder and returns at
# once; what it removes is waited for.
"$run" "C:\\Program Files\\Lumero32\\Uninstall.exe" /S
for _ in $(seq 300); do
  [ -e "$system32/Lumero32.scr" ] || [ -e "$program_dir" ] || break
  sleep 0.1
done
[ ! -e "$system32/Lumero32.scr" ] || fail "Lumero32.scr is still there"
[ ! -e "$system32/Tada.wav" ] || fail "Tada.wav is still there"
[ ! -e "$syswow64/Lumero32.scr" ] || fail "the 32-bit Lumero32.scr is still there"
[ ! -e "$program_dir" ] || fail "the uninstaller's folder is still there"
[ -z "$(reg_value "$desktop_key" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE is still set"
"$run" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still there"

echo "the user's own time kept; another screen saver chosen stays chosen"
"$run" reg add "$desktop_key" /v ScreenSaveTimeOut /d 300 /f >/dev/null
"$run" "$setup" /S
for _ in $(seq 100); do [ -f "$program_dir/Uninstall.exe" ] && break; sleep 0.1; done
[ "$(reg_value "$desktop_key" ScreenSaveTimeOut)" = 300 ] || fail "ScreenSaveTimeOut is '$(reg_value "$desktop_key" ScreenSaveTimeOut)'"
"$run" reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\other.scr' /f >/dev/null
"$run" "C:\\Program Files\\Lumero32\\Uninstall.exe" /S
for _ in $(seq 300); do [ -e "$program_dir" ] || break; sleep 0.1; done
[ ! -e "$system32/Lumero32.scr" ] || fail "Lumero32.scr is still there"
[ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\other.scr' ] || fail "the other saver was unset"
"$run" reg delete "$desktop_key" /v SCRNSAVE.EXE /f >/dev/null

echo "the zip"
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
[ "$listing" = "$(printf 'Lumero32.scr\nTada.wav')" ] || fail "$(printf 'the zip holds:\n%s' "$listing")"
python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); sys.exit(z.read("Lumero32.scr") != open(sys.argv[2], "rb").read())' \
  "$zip" "$scr" || fail "the zip's Lumero32.scr is not the one built"
echo "ok"
