#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1024 x 768), as the test
# programs that link own_display.cpp do: what it reads from the whole screen
# or types is its own, whatever else runs beside it.
#
#   own_display.sh COMMAND [ARGUMENTS...]
set -uo pipefail
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed (scripts/setup.sh installs it)"; exit 77; }
fdfile=$(mktemp /tmp/lumero-xvfb-XXXXXX)
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$fdfile" 2>"$fdfile.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$fdfile" "$fdfile.log"' EXIT
# -displayfd: the number is written once the server takes connections.
for _ in $(seq 600); do
  [ -s "$fdfile" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -s "$fdfile" ] || { echo "Xvfb gave no display number within 60 s:"; cat "$fdfile.log"; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"
"$@"
