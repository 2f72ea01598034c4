#!/bin/sh
# The Linux program typed in a terminal: --help and --version answer on
# stdout with exit code 0, and a hosted option it does not know is said on
# stderr with exit code 1; all of it without an X display, so no window can
# have been opened.
#
#   terminal_e2e.sh PROGRAM VERSION
program=$1
version=$2
fail() { echo "FAIL: $*"; exit 1; }
unset DISPLAY WAYLAND_DISPLAY

out=$("$program" --help) || fail "--help exited with $?"
echo "$out" | grep -q "^Usage: lumero32 " || fail "--help printed: $out"
echo "$out" | grep -q -- "--speed N" || fail "--help lacks the hosted options"

out=$("$program" --version) || fail "--version exited with $?"
[ "$out" = "lumero32 $version" ] || fail "--version printed: $out"

err=$(XSCREENSAVER_WINDOW=0x400001 "$program" --root --speed 7 --fps 2>&1 >/dev/null)
status=$?
[ $status -eq 1 ] || fail "an unknown option exited with $status"
[ "$err" = "lumero32: unknown option '--fps' (lumero32 --help lists the options)" ] || fail "stderr: $err"

err=$("$program" --window-id 0x400001 --size 500 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "an out-of-range size did not exit with 1"
echo "$err" | grep -q "size needs a number from 20 to 180" || fail "stderr: $err"

# The xscreensaver list's commands answer in the terminal too; a wrong
# option after one is said and leaves the home folder as it was.
"$program" --help | grep -q -- "--add-to-xscreensaver" || fail "--help lacks --add-to-xscreensaver"
home=$(mktemp -d)
err=$(HOME=$home "$program" --add-to-xscreensaver --selected 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "a wrong option after --add-to-xscreensaver did not exit with 1"
echo "$err" | grep -q "unknown option '--selected'" || fail "stderr: $err"
[ -z "$(ls -A "$home")" ] || fail "a wrong option wrote into the home folder: $(ls -A "$home")"
out=$(HOME=$home "$program" --remove-from-xscreensaver) || fail "--remove-from-xscreensaver without a file exited with $?"
[ -z "$(ls -A "$home")" ] || fail "removing from no list made a file"
rm -rf "$home"

# Any other argument keeps its role: without a display the saver says so.
err=$("$program" --helpme 2>&1 >/dev/null)
[ $? -eq 1 ] || fail "--helpme did not start the saver"
echo "$err" | grep -q "cannot open a display" || fail "stderr: $err"
echo "1 passed, 0 failed"
