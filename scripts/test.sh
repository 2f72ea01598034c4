#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests headless, the window
# tests under an Xvfb that this script starts and stops, the fuzzers for a
# short bounded time, and the Windows build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The fuzz targets build with clang in a tree of their own.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMERO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz

# The Windows build: the same sources, cross-compiled with mingw-w64, without
# the debug information that nothing reads under Wine and that makes the
# build several times slower.
cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
cmake --build build-win

xvfb_pid=""
wine_dir=""
cleanup() {
  if [ -n "$wine_dir" ]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$wine_dir"
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
fdfile=$(mktemp)
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$fdfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"
echo "Xvfb on $DISPLAY"

# A private Wine prefix in a temporary folder for the Windows tests, made
# while the fuzzers run (before any window test, as making it may show a
# window). Its server stays up until the end, with Wine's services started
# once here: started by a test program, they would hold that program's
# output open and CTest would wait for them.
wine_dir=$(mktemp -d)
export WINEPREFIX="$wine_dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The dialog's Japanese face "ＭＳ Ｐゴシック" is drawn with the IPA P Gothic that
# the setup installs, Arial with its metric twin Liberation Sans; the message
# boxes' face (Tahoma) takes its missing Japanese glyphs from IPA P Gothic.
{ mkdir -p "$WINEPREFIX" && wineserver -p && cmake/wine-run.sh wineboot -i &&
  cmake/wine-run.sh reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d IPAPGothic /f &&
  cmake/wine-run.sh reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f &&
  cmake/wine-run.sh reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
    /v Tahoma /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f
} >"$wine_dir/wineboot.log" 2>&1 &
wineboot_pid=$!

status=0
# The sources' layout as .clang-format says: reported only, until the tree
# has been formatted once; then format_check=strict makes a difference fail
# the run (LUMERO_FORMAT_CHECK overrides it for one run).
format_check=${LUMERO_FORMAT_CHECK:-report}
if [ "$format_check" = strict ]; then
  scripts/check-format.sh || status=1
else
  scripts/check-format.sh --report
fi
ctest --test-dir build-fuzz --output-on-failure || status=1
wait "$wineboot_pid" || { cat "$wine_dir/wineboot.log"; status=1; }
ctest --test-dir build --output-on-failure -j2 || status=1

wine_start=$(date +%s)
ctest --test-dir build-win --output-on-failure -j2 || status=1
echo "Windows tests under Wine: $(( $(date +%s) - wine_start )) s"
exit $status
