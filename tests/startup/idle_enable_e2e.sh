#!/bin/sh
# lumero32 --idle --enable and --disable as a user types them, in a home of
# the test's own: the autostart entry (with --after in it) and the user
# unit's drop-in come and go, the answer names the route this session would
# take, and a compositor without autostart gets its line. No display: the
# route says it would not run. systemctl finds no user manager here, which
# leaves the entry alone.
#
#   idle_enable_e2e.sh PROGRAM
program=$1
fail() { echo "FAIL: $*"; exit 1; }
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home"
entry="$home/.config/autostart/lumero32-idle.desktop"
dropin="$home/.config/systemd/user/lumero32-idle.service.d/after.conf"

err=$(XDG_CURRENT_DESKTOP=sway "$program" --idle --after 90 --enable 2>&1 >/dev/null) || fail "--enable exited with $?: $err"
[ -f "$entry" ] || fail "no entry at $entry"
grep -qx "Exec=$program --idle --after 90" "$entry" || fail "entry: $(cat "$entry")"
grep -qx "Hidden=false" "$entry" || fail "entry: $(cat "$entry")"
grep -qx "ExecStart=$program --idle --after 90" "$dropin" || fail "drop-in: $(cat "$dropin" 2>&1)"
echo "$err" | grep -q "starts with the session from the next login on, through $entry" || fail "said: $err"
echo "$err" | grep -q "in this session it would not run: no idle source" || fail "said: $err"
echo "$err" | grep -q "sway may start no autostart entries: add 'exec $program --idle --after 90' to sway's configuration" ||
  fail "said: $err"

# Without --after: the entry loses it, and the drop-in goes.
err=$(XDG_CURRENT_DESKTOP=GNOME "$program" --idle --enable 2>&1 >/dev/null) || fail "a second --enable exited with $?"
grep -qx "Exec=$program --idle" "$entry" || fail "entry: $(cat "$entry")"
[ ! -e "$dropin" ] || fail "the drop-in stayed"
echo "$err" | grep -q "may start no autostart" && fail "GNOME runs autostart entries, but: $err"

err=$("$program" --idle --disable 2>&1 >/dev/null) || fail "--disable exited with $?: $err"
[ ! -e "$entry" ] || fail "the entry stayed"
echo "$err" | grep -q "no longer starts with the session" || fail "said: $err"

# A folder that cannot be written: said, exit 1, nothing lost.
chmod 500 "$home/.config/autostart"
if [ "$(id -u)" -ne 0 ]; then
  err=$("$program" --idle --enable 2>&1 >/dev/null) && fail "--enable into a read-only folder exited with 0"
  echo "$err" | grep -q "cannot write $entry" || fail "said: $err"
fi
chmod 700 "$home/.config/autostart"

err=$("$program" --idle --after 0 2>&1 >/dev/null) && fail "--after 0 exited with 0"
[ "$err" = "lumero32: --after needs a whole number of seconds from 1 to 86400, not '0' (lumero32 --help lists the options)" ] ||
  fail "said: $err"
# A copy of the program without its GNOME library, and no source at all: the
# refusal names what is missing, which is the cause on GNOME.
mkdir "$home/bare"
cp "$program" "$home/bare/lumero32"
err=$("$home/bare/lumero32" --idle --after 5 2>&1 >/dev/null) && fail "--idle without a source exited with 0"
echo "$err" | grep -q "lumero32-gnome-idle.so is neither in $home/bare/" || fail "said: $err"
echo "1 passed, 0 failed"
