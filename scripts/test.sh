#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests headless, the window
# tests under an Xvfb that this script starts and stops, the fuzzers for a
# short bounded time, the unit and window tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer and the threaded tests under
# ThreadSanitizer, and the Windows build's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
export LUMERO_WERROR=ON # warnings are errors in every tree configured here
scripts/setup.sh

# The fuzz targets build with clang in a tree of their own.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMERO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz

# The sanitizer trees, each with only what its runs need. Their build time is
# printed, as CI's time is bounded.
sanitizer_start=$(date +%s)
# Unit and window tests; not the package, the xscreensaver daemon or MATE,
# which test the installed program rather than its memory. A new test program
# joins this list to run here.
ASAN_TARGETS=(lumero32 random_tests settings_tests command_line_tests raster_test bitmap_test pictures_test
  drawing_test render_test saver_core_test dialog_form_test dialog_rules_test dialog_test dialog_e2e_test
  message_form_test placement_test application_test screen_snapshot_test x11_windows_test sound_fast_test
  termination_signals_test screensaver_inhibit_test wayland_terms_test saver_e2e_test wayland_sway_test saver_sway_test
  image_copy_capture_test saver_box_sway_test saver_kwin_test)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DLUMERO_TESTS=ON -DLUMERO_BENCH=OFF ${CMAKE_EXTRA:-}
cmake --build build-asan --target "${ASAN_TARGETS[@]}"
# The tests with threads of their own: the sound worker, the application
# loop, and the saver end to end.
TSAN_TARGETS=(lumero32 application_test sound_fast_test sound_test sound_device_test termination_signals_test saver_e2e_test)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DLUMERO_TESTS=ON -DLUMERO_BENCH=OFF ${CMAKE_EXTRA:-}
cmake --build build-tsan --target "${TSAN_TARGETS[@]}"
echo "Sanitizer trees built: $(( $(date +%s) - sanitizer_start )) s"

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
# The sources' layout as .clang-format says: a file that differs fails the
# run (LUMERO_FORMAT_CHECK=report only lists them, for one run).
format_check=${LUMERO_FORMAT_CHECK:-strict}
if [ "$format_check" = strict ]; then
  scripts/check-format.sh || status=1
else
  scripts/check-format.sh --report
fi
ctest --test-dir build-fuzz --output-on-failure || status=1
# What the fuzzers cover with their corpora (the committed seeds and what
# this run found).
for seeds in tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  tests/fuzz/coverage.sh "build-fuzz/$name" "build-fuzz/tests/fuzz/corpus/$name" "$seeds" || status=1
done
wait "$wineboot_pid" || { cat "$wine_dir/wineboot.log"; status=1; }
ctest --test-dir build --output-on-failure -j2 || status=1

# Any sanitizer report fails its test: UndefinedBehaviorSanitizer stops at the
# first, AddressSanitizer and LeakSanitizer end the process with an error, and
# ThreadSanitizer's exit code is an error. Only the toolkit's libraries,
# which are not built with the sanitizers, are suppressed, by name.
sanitizer_start=$(date +%s)
ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -j2 -L 'fast|x11|wayland' -E '_NOT_BUILT|package|mate' || status=1
echo "AddressSanitizer and UndefinedBehaviorSanitizer runs: $(( $(date +%s) - sanitizer_start )) s"
sanitizer_start=$(date +%s)
TSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/tsan.supp:halt_on_error=1:exitcode=66:second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -E '_NOT_BUILT|package|mate' || status=1
echo "ThreadSanitizer runs: $(( $(date +%s) - sanitizer_start )) s"

wine_start=$(date +%s)
ctest --test-dir build-win --output-on-failure -j2 || status=1
echo "Windows tests under Wine: $(( $(date +%s) - wine_start )) s"
scripts/test-debian13.sh || status=1 # the suites that differ between releases, on Debian 13; prints its time
exit $status
