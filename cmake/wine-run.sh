#!/bin/sh
# Runs a Windows program under 64-bit Wine: without Wine's debug output and
# without the offers to install Mono and Gecko, which nothing here needs.
# WINEPREFIX comes from the caller (scripts/test.sh makes a private one).
# Wine takes its code page for file names and arguments from the locale;
# without one (a bare CI environment) names beyond ASCII cannot be used.
export LC_ALL=C.UTF-8
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
for wine in /usr/lib/wine/wine64 "$(command -v wine64 2>/dev/null)" "$(command -v wine 2>/dev/null)"; do
  [ -x "$wine" ] && exec "$wine" "$@"
done
echo "wine-run.sh: Wine is not installed" >&2
exit 127
