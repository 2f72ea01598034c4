#!/usr/bin/env bash
# The Windows installer under Wine, silent (/S) as a script would run it, in
# the test's own Wine prefix (own_wine.sh):
# - for every user (/AllUsers): Lumero32.scr and Tada.wav, the same bytes as
#   built, in the system folder (the 32-bit saver, when the installer holds
#   it, in SysWOW64, the system folder of 32-bit programs); Lumero32 the
#   current screen saver (SCRNSAVE.EXE in HKCU\Control Panel\Desktop,
#   ScreenSaveActive 1 where savers were off, the user's ScreenSaveTimeOut
#   kept, 600 where none was); the uninstaller in the list of installed
#   programs with its size, version and icon;
# - an update while the installed saver runs as a preview: the new file in
#   place, the running one renamed beside it and listed for removal at the
#   next start, the preview still running; an uninstall likewise, and one
#   while the settings window runs;
# - the uninstaller removes the files, the registry values and itself,
#   leaves another program's saver chosen, and the user's settings unless
#   asked (/RemoveSettings);
# - for the current user alone (/CurrentUser): everything in the user's own
#   programs folder, registered for that user, nothing in the system folder
#   or the machine's registry; its uninstall leaves only the settings kept;
# - the zip holds exactly the saver and its sound.
# Wine runs every program as an administrator, so that the per-user install
# needs no administrator rights is shown by what it leaves alone.
# Usage: installer_e2e.sh <setup.exe> <zip> <Lumero32.scr> <Tada.wav> <saver_probe.exe> <version> [<32-bit Lumero32.scr>]
set -euo pipefail
run="$(cd "$(dirname "$0")/../../cmake" && pwd)/wine-run.sh"
setup=$1 zip=$2 scr=$3 wav=$4 probe=$5 version=$6 scr32=${7:-}
fail() { echo "FAIL: $*"; exit 1; }

# The prefix's folders as Linux paths.
prefix=${WINEPREFIX:-$HOME/.wine}
system32="$prefix/drive_c/windows/system32"
syswow64="$prefix/drive_c/windows/syswow64"
program_dir="$prefix/drive_c/Program Files/Lumero32"
user_dir=$(ls -d "$prefix"/drive_c/users/*/AppData/Local 2>/dev/null | grep -v /Public/ | head -n1)/Programs/Lumero32
user_dir_win=$("$run" cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')'\Programs\Lumero32'
app_data=$(ls -d "$prefix"/drive_c/users/*/AppData/Roaming 2>/dev/null | grep -v /Public/ | head -n1)
desktop_key='HKCU\Control Panel\Desktop'
machine_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumero32'
user_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumero32'
pending_key='HKLM\System\CurrentControlSet\Control\Session Manager'
runonce_key='HKCU\Software\Microsoft\Windows\CurrentVersion\RunOnce'

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# reg_value <key> <name>: the value's data, or nothing when it is missing.
reg_value() {
  "$run" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '
    { line = $0; sub(/^[ \t]+/, "", line) }
    index(line, n " ") == 1 { sub(/^[^ \t]+[ \t]+REG_[A-Z_]+[ \t]*/, "", line); print line }'
}
# until_gone <path> <seconds>: the uninstaller runs from a copy in the
# temporary folder and returns at once; what it removes is waited for.
until_gone() {
  for _ in $(seq $(( $2 * 10 ))); do [ -e "$1" ] || return 0; sleep 0.1; done
  return 1
}
until_there() {
  for _ in $(seq $(( $2 * 10 ))); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}
# preview_of <Windows path of a .scr>: runs it as a preview in a host window
# of the probe's and waits until its window is there; its pid in $preview.
preview_of() {
  "$run" "$probe" host 60000 >"$tmp/host.out" &
  pids+=($!)
  for _ in $(seq 100); do grep -q '^client=' "$tmp/host.out" 2>/dev/null && break; sleep 0.1; done
  local handle
  handle=$(tr -d '\r' <"$tmp/host.out" | sed -n 's/^hwnd=//p')
  [ -n "$handle" ] || fail "no host window"
  "$run" "$1" /p "$handle" &
  preview=$!
  pids+=("$preview")
  # The host reports the saver's window once it shows inside it.
  for _ in $(seq 150); do grep '^child=yes' "$tmp/host.out" >/dev/null && return 0; sleep 0.1; done
  fail "the preview of $1 did not start"
}
tmp=$(mktemp -d)
trap 'cleanup; rm -rf "$tmp"' EXIT

# Screen savers are off, with no time set, as for a user who never chose one.
"$run" reg add "$desktop_key" /v ScreenSaveActive /d 0 /f >/dev/null

echo "silent install for every user"
"$run" "$setup" /S /AllUsers
until_there "$program_dir/Uninstall.exe" 30 || fail "no uninstaller"
cmp -s "$scr" "$system32/Lumero32.scr" || fail "Lumero32.scr is not in the system folder as built"
cmp -s "$wav" "$system32/Tada.wav" || fail "Tada.wav is not in the system folder as built"
if [ -n "$scr32" ]; then
  cmp -s "$scr32" "$syswow64/Lumero32.scr" || fail "the 32-bit Lumero32.scr is not in SysWOW64 as built"
  cmp -s "$wav" "$syswow64/Tada.wav" || fail "Tada.wav is not in SysWOW64"
fi
[ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\Lumero32.scr' ] ||
  fail "SCRNSAVE.EXE is '$(reg_value "$desktop_key" SCRNSAVE.EXE)'"
[ "$(reg_value "$desktop_key" ScreenSaveActive)" = 1 ] || fail "ScreenSaveActive is '$(reg_value "$desktop_key" ScreenSaveActive)'"
[ "$(reg_value "$desktop_key" ScreenSaveTimeOut)" = 600 ] || fail "ScreenSaveTimeOut is '$(reg_value "$desktop_key" ScreenSaveTimeOut)'"
[ "$(reg_value "$machine_key" DisplayName)" = "Lumero32 screen saver" ] || fail "no DisplayName"
[ "$(reg_value "$machine_key" UninstallString)" = '"C:\Program Files\Lumero32\Uninstall.exe" /AllUsers' ] ||
  fail "UninstallString is '$(reg_value "$machine_key" UninstallString)'"
[ "$(reg_value "$machine_key" QuietUninstallString)" = '"C:\Program Files\Lumero32\Uninstall.exe" /AllUsers /S' ] ||
  fail "no QuietUninstallString"
[ "$(reg_value "$machine_key" DisplayIcon)" = 'C:\windows\system32\Lumero32.scr,0' ] || fail "no DisplayIcon"
[ "$(reg_value "$machine_key" DisplayVersion)" = "$version" ] || fail "DisplayVersion is '$(reg_value "$machine_key" DisplayVersion)'"
size=$(reg_value "$machine_key" EstimatedSize)
[ -n "$size" ] && [ $(( size )) -gt 0 ] || fail "EstimatedSize is '$size'"
"$run" reg query "$user_key" >/dev/null 2>&1 && fail "an install for every user wrote the user's uninstall entry"

echo "update while the installed saver runs as a preview"
preview_of 'C:\windows\system32\Lumero32.scr'
old_inode=$(stat -c %i "$system32/Lumero32.scr")
"$run" "$setup" /S /AllUsers
until_there "$system32/Lumero32.scr.old" 30 || fail "the running copy was not taken out of the way"
for _ in $(seq 100); do [ -e "$system32/Lumero32.scr.new" ] || break; sleep 0.1; done
[ ! -e "$system32/Lumero32.scr.new" ] || fail "the new file was left beside the old one"
cmp -s "$scr" "$system32/Lumero32.scr" || fail "the update's Lumero32.scr is not the one built"
[ "$(stat -c %i "$system32/Lumero32.scr")" != "$old_inode" ] || fail "Lumero32.scr was not replaced"
[ "$(stat -c %i "$system32/Lumero32.scr.old")" = "$old_inode" ] || fail "Lumero32.scr.old is not the running copy"
"$run" reg query "$pending_key" /v PendingFileRenameOperations 2>/dev/null | grep -F 'Lumero32.scr.old' >/dev/null ||
  fail "the running copy's removal at the next start was not scheduled"
kill -0 "$preview" 2>/dev/null || fail "the update ended the preview"
ls "$system32" | grep -i '^lumero32\.scr$' >/dev/null || fail "no current Lumero32.scr"

echo "uninstall while the preview runs"
"$run" "C:\\Program Files\\Lumero32\\Uninstall.exe" /S
until_gone "$program_dir" 30 || fail "the uninstaller's folder is still there"
[ ! -e "$system32/Lumero32.scr" ] || fail "Lumero32.scr is still listed in the system folder"
[ ! -e "$system32/Tada.wav" ] || fail "Tada.wav is still there"
[ -z "$scr32" ] || [ ! -e "$syswow64/Lumero32.scr" ] || fail "the 32-bit Lumero32.scr is still there"
[ -z "$(reg_value "$desktop_key" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE is still set"
"$run" reg query "$machine_key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
kill "$preview" 2>/dev/null || true
wait "$preview" 2>/dev/null || true
"$run" reg delete "$pending_key" /v PendingFileRenameOperations /f >/dev/null 2>&1 || true
rm -f "$system32"/Lumero32.scr.old "$system32"/*.tmp

echo "the user's own time kept; another screen saver chosen stays chosen; settings kept unless asked"
"$run" reg add "$desktop_key" /v ScreenSaveTimeOut /d 300 /f >/dev/null
"$run" "$setup" /S
until_there "$program_dir/Uninstall.exe" 30 || fail "no uninstaller"
[ "$(reg_value "$desktop_key" ScreenSaveTimeOut)" = 300 ] || fail "ScreenSaveTimeOut is '$(reg_value "$desktop_key" ScreenSaveTimeOut)'"
"$run" reg add "$desktop_key" /v SCRNSAVE.EXE /d 'C:\windows\system32\other.scr' /f >/dev/null
mkdir -p "$app_data/Lumero32" && printf '[Lumero32]\r\nSpeed=30\r\n' >"$app_data/Lumero32/Lumero32.INI"
"$run" "C:\\Program Files\\Lumero32\\Uninstall.exe" /S
until_gone "$program_dir" 30 || fail "the uninstaller's folder is still there"
[ ! -e "$system32/Lumero32.scr" ] || fail "Lumero32.scr is still there"
[ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = 'C:\windows\system32\other.scr' ] || fail "the other saver was unset"
[ -f "$app_data/Lumero32/Lumero32.INI" ] || fail "the uninstaller removed the user's settings unasked"
"$run" "$setup" /S
until_there "$program_dir/Uninstall.exe" 30 || fail "no uninstaller"
"$run" "C:\\Program Files\\Lumero32\\Uninstall.exe" /S /RemoveSettings
until_gone "$program_dir" 30 || fail "the uninstaller's folder is still there"
until_gone "$app_data/Lumero32" 10 || fail "/RemoveSettings left the user's settings"
[ -z "$(reg_value "$desktop_key" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE is still set"

echo "for the current user alone"
system_before=$(ls "$system32" "$syswow64" | md5sum)
"$run" "$setup" /S /CurrentUser
until_there "$user_dir/Uninstall.exe" 30 || fail "no uninstaller in $user_dir"
[ "$(ls "$system32" "$syswow64" | md5sum)" = "$system_before" ] || fail "a per-user install wrote into the system folders"
cmp -s "$scr" "$user_dir/Lumero32.scr" || fail "Lumero32.scr is not in the user's folder as built"
cmp -s "$wav" "$user_dir/Tada.wav" || fail "Tada.wav is not in the user's folder"
[ ! -e "$program_dir" ] || fail "a per-user install wrote into the program files"
"$run" reg query "$machine_key" >/dev/null 2>&1 && fail "a per-user install wrote the machine's uninstall entry"
[ "$(reg_value "$user_key" UninstallString)" = "\"$user_dir_win\\Uninstall.exe\" /CurrentUser" ] ||
  fail "UninstallString is '$(reg_value "$user_key" UninstallString)'"
[ "$(reg_value "$desktop_key" SCRNSAVE.EXE)" = "$user_dir_win\\Lumero32.scr" ] ||
  fail "SCRNSAVE.EXE is '$(reg_value "$desktop_key" SCRNSAVE.EXE)'"

echo "per-user update while its preview runs, uninstall while its settings window runs too; the settings kept"
printf '[Lumero32]\r\nSpeed=30\r\n' >"$user_dir/Lumero32.INI"
preview_of "$user_dir_win\\Lumero32.scr"
"$run" "$setup" /S /CurrentUser
until_there "$user_dir/Lumero32.scr.old" 30 || fail "the running copy was not taken out of the way"
cmp -s "$scr" "$user_dir/Lumero32.scr" || fail "the update's Lumero32.scr is not the one built"
[ -n "$(reg_value "$runonce_key" 'Lumero32 cleanup')" ] || fail "the running copy's removal at the next logon was not scheduled"
# The new copy runs too, as its settings window, when the uninstaller comes.
"$run" "$user_dir_win\\Lumero32.scr" /c &
dialog=$!
pids+=("$dialog")
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Lumero32 Screen Saver for Windows95  Settings$' >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Lumero32 Screen Saver for Windows95  Settings$' >/dev/null 2>&1 || fail "no settings window"
"$run" "$user_dir_win\\Uninstall.exe" /S
until_gone "$user_dir/Uninstall.exe" 30 || fail "the uninstaller is still there"
[ ! -e "$user_dir/Lumero32.scr" ] || fail "the uninstaller left the Lumero32.scr that its settings window ran"
kill -0 "$dialog" 2>/dev/null || fail "the uninstall ended the settings window"
kill "$dialog" 2>/dev/null || true
wait "$dialog" 2>/dev/null || true
kill "$preview" 2>/dev/null || true
wait "$preview" 2>/dev/null || true
rm -f "$user_dir"/Lumero32.scr.old "$user_dir"/*.tmp
left=$(ls -A "$user_dir" | tr '\n' ' ')
[ "$left" = "Lumero32.INI " ] || fail "the per-user uninstall left: $left"
"$run" reg query "$user_key" >/dev/null 2>&1 && fail "the user's uninstall entry is still there"
[ -z "$(reg_value "$desktop_key" SCRNSAVE.EXE)" ] || fail "SCRNSAVE.EXE is still set"
"$run" "$setup" /S /CurrentUser
until_there "$user_dir/Uninstall.exe" 30 || fail "no uninstaller in $user_dir"
"$run" "$user_dir_win\\Uninstall.exe" /S /RemoveSettings
until_gone "$user_dir" 30 || fail "$(printf 'the per-user uninstall with /RemoveSettings left %s' "$(ls -A "$user_dir")")"

echo "the zip"
listing=$(python3 -c 'import sys, zipfile; print("\n".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' "$zip")
[ "$listing" = "$(printf 'Lumero32.scr\nTada.wav')" ] || fail "$(printf 'the zip holds:\n%s' "$listing")"
python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); sys.exit(z.read("Lumero32.scr") != open(sys.argv[2], "rb").read())' \
  "$zip" "$scr" || fail "the zip's Lumero32.scr is not the one built"
echo "ok"
