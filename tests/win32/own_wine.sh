#!/usr/bin/env bash
# Runs one of the Windows end-to-end tests in a Wine of its own: a copy of
# the prefix $WINEPREFIX (scripts/test.sh makes one) with its own Wine
# server. Started under tests/support/own_display.sh, on an X server of its
# own too, what the test installs, stores in the registry, shows or types is
# its alone, so CTest runs these tests side by side. Wine's services are started here with their output elsewhere:
# started by the test, they would hold its output open and CTest would wait
# for them. The copy goes when the test ends.
#
#   own_wine.sh COMMAND [ARGUMENTS...]
set -uo pipefail
run="$(cd "$(dirname "$0")/../../cmake" && pwd)/wine-run.sh"
template=${WINEPREFIX:-$HOME/.wine}
[ -f "$template/system.reg" ] || { echo "no Wine prefix in $template (scripts/test.sh makes one)"; exit 1; }
work=$(mktemp -d /tmp/lumero-wine-XXXXXX)
export WINEPREFIX="$work/prefix"
cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Other tests run in the template itself meanwhile: their files in the
# users' Temp folders, and the server's registry saves (written beside the
# registry, then renamed over it), may come and go while it is copied, and
# are none of this copy's business.
mkdir -p "$WINEPREFIX"
tar -C "$template" --exclude='./drive_c/users/*/Temp/*' --exclude='./*.tmp' \
  --warning=no-file-changed --warning=no-file-removed -cf - . | tar -C "$WINEPREFIX" -xf -
copied=("${PIPESTATUS[@]}")
# tar's 1 is "a file changed while read": only the excluded ones do.
[ "${copied[0]}" -le 1 ] && [ "${copied[1]}" -eq 0 ] || { echo "cannot copy the Wine prefix $template"; exit 1; }
wineserver -p && "$run" wineboot >"$work/wineboot.log" 2>&1 || {
  echo "Wine did not start in the copy of $template:"
  cat "$work/wineboot.log"
  exit 1
}
"$@"
