#!/usr/bin/env bash
# Sets up, builds and runs every test, in phases: the layout check, the unit,
# window, sound, package and Wayland tests of build/, the fuzzers for a short
# bounded time and their coverage, the unit, window and Wayland tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests
# under ThreadSanitizer, and the Windows build's tests under Wine. Ends with
# one summary: each phase, its time and its passed/failed/skipped counts, and
# the line "N passed, N failed". Exit status 1 when anything failed.
#
# The phases run in three lanes at once, as a build keeps the processors busy
# while tests mostly wait for windows, servers and timers:
#   builds  the fuzz, Windows, AddressSanitizer and ThreadSanitizer trees, one
#           after another, each with every processor, at a lower priority
#           than the tests so that their deadlines are not starved; then the
#           Debian 13 stage (scripts/test-debian13.sh), which builds first;
#   tests   build/'s tests, then each sanitizer tree's tests once it is built;
#   wine    a private Wine prefix on an X server of the lane's own, then the
#           Windows tests once their trees are built, 64-bit then 32-bit.
# A test that needs a display starts an X server of its own, so CTest runs
# them side by side. Each phase's output is in build/test-logs/NAME.log; the
# output of the phases that failed is printed before the summary.
#
# Adding a phase is one line where it belongs: `phase NAME COMMAND...` (its
# counts come from the CTest runs it makes through run_ctest, else from the
# "N passed, N failed[, N skipped]" it prints, else it counts as one check), `phase --after=OTHER NAME COMMAND...` to wait for a phase of
# another lane first, `lane phase NAME COMMAND...` to run it beside the rest.
#
# LUMERO_TEST_JOBS, LUMERO_BUILD_JOBS: override the job counts derived from
# the processors and the free memory. LUMERO_FORMAT_CHECK=report: the layout
# check lists the files that differ without failing.
set -uo pipefail
cd "$(dirname "$0")/.."
export LUMERO_WERROR=ON # warnings are errors in every tree configured here
root=$PWD
started=$(date +%s)

# Compiled objects are cached outside the checkout (ccache's own folder,
# ~/.cache/ccache unless configured), so that a fresh checkout builds its five
# trees again from the cache rather than from scratch.
ccache_flags=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CMAKE_EXTRA="${ccache_flags[*]} ${CMAKE_EXTRA:-}"
# For that, paths inside the checkout are hashed relative to it and the
# compiler's working folder not at all: a checkout in another folder then
# finds this one's objects (whose debug information names relative paths).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
ccache_before=$(ccache --print-stats 2>/dev/null)
scripts/setup.sh || { echo "scripts/setup.sh failed"; exit 1; }
echo "set up and build/ built in $(( $(date +%s) - started )) s"

logs=$root/build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# Job counts: one per processor this process may use (taskset included), and
# no more than the free memory holds: about 1.5 GB for a compiler with the
# sanitizers, 0.5 GB for a test with its X server or compositor.
cores=$(nproc)
free_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
jobs_within() {
  local n=$(( free_mb / $1 ))
  [ "$n" -le "$cores" ] || n=$cores
  [ "$n" -ge 1 ] || n=1
  echo "$n"
}
build_jobs=${LUMERO_BUILD_JOBS:-$(jobs_within 1536)}
test_jobs=${LUMERO_TEST_JOBS:-$(jobs_within 512)}
echo "$cores processors, $free_mb MB free: builds with $build_jobs jobs, tests with $test_jobs"

say() { printf '[%4d s] %s\n' $(( $(date +%s) - started )) "$*"; }

# phase [--after=OTHER...] NAME COMMAND...: once the phases OTHER (of other
# lanes) have passed, runs COMMAND with its output in NAME's log and records
# its time and result for the summary; not run when one of them failed.
current_phase=""
ctest_runs=0
phase() {
  local needs=() name rc=0 begin other
  while [[ $1 == --after=* ]]; do needs+=("${1#--after=}"); shift; done
  name=$1
  shift
  for other in "${needs[@]}"; do
    after "$other" || {
      printf 'skip %s %s %s %s\n' "$(date +%s)" "$(date +%s)" "$name" "$other" >"$logs/$name.result.new"
      mv "$logs/$name.result.new" "$logs/$name.result"
      say "$name not run: $other did not pass"
      return 0
    }
  done
  begin=$(date +%s)
  current_phase=$name
  ctest_runs=0
  say "$name started"
  # In the background and waited for, so that a signal reaches the script
  # at once rather than after the phase.
  "$@" >"$logs/$name.log" 2>&1 </dev/null &
  wait $! || rc=$?
  printf '%s %s %s %s\n' "$rc" "$begin" "$(date +%s)" "$name" >"$logs/$name.result.new"
  mv "$logs/$name.result.new" "$logs/$name.result"
  say "$name $( [ "$rc" -eq 0 ] && echo passed || echo FAILED ) in $(( $(date +%s) - begin )) s"
}

# run_ctest DIR ARGUMENTS...: one CTest run of the current phase, with the
# phase's job count; its JUnit report gives the summary's counts. A test
# without a time limit of its own gets 300 s rather than CTest's 1500: one
# that hangs, or leaves a process holding its output, fails in minutes.
run_ctest() {
  local dir=$1
  shift
  ctest_runs=$(( ctest_runs + 1 ))
  ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" --timeout 300 \
    --output-junit "$logs/$current_phase.$ctest_runs.junit.xml" "$@"
}

# after NAME: waits for phase NAME of a lane started earlier; fails when it
# did not pass or its lane ended without it.
after() {
  local pid alive
  while [ ! -e "$logs/$1.result" ]; do
    alive=0
    for pid in "${lane_pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ $alive -eq 1 ] || [ -e "$logs/$1.result" ] || return 1
    sleep 1
  done
  [ "$(cut -d' ' -f1 "$logs/$1.result")" = 0 ]
}

# lane COMMAND...: runs COMMAND (phases) beside the rest of the script.
lane_pids=()
lane() {
  "$@" &
  lane_pids+=($!)
}

# On an early end (interrupted, killed), the builds and tests end too.
end_tree() {
  local child
  for child in $(pgrep -P "$1"); do end_tree "$child"; done
  kill "$1" 2>/dev/null
}
wine_dir=""
cleanup() {
  for pid in $(pgrep -P $$); do end_tree "$pid"; done
  if [ -n "$wine_dir" ]; then
    WINEPREFIX="$wine_dir/prefix" wineserver -k 2>/dev/null
    [ -s "$wine_dir/xvfb.pid" ] && kill "$(cat "$wine_dir/xvfb.pid")" 2>/dev/null
    rm -rf "$wine_dir"
  fi
}
trap cleanup EXIT

# ---- The trees besides build/ ----

# The fuzz targets build with clang in a tree of their own.
build_fuzz() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DLUMERO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "${ccache_flags[@]}" && nice -n 10 cmake --build build-fuzz -j "$build_jobs"
}

# The sanitizer trees, each with only what its runs need. The unit and
# window tests; not the package, the xscreensaver daemon or MATE, which test
# the installed program rather than its memory. A new test program joins this
# list to run here.
ASAN_TARGETS=(lumero32 random_tests settings_tests command_line_tests raster_test bitmap_test pictures_test
  drawing_test render_test saver_core_test dialog_form_test dialog_rules_test dialog_test dialog_e2e_test
  message_form_test placement_test application_test screen_snapshot_test x11_windows_test sound_fast_test
  termination_signals_test screensaver_inhibit_test wayland_terms_test saver_e2e_test wayland_sway_test saver_sway_test
  image_copy_capture_test wayland_seat_test saver_box_sway_test saver_kwin_test saver_gnome_test window_systems_test
  docs_test idle_rules_test idle_launcher_e2e_test idle_launcher_wayland_test idle_launcher_gnome_test)
build_asan() {
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DLUMERO_TESTS=ON -DLUMERO_BENCH=OFF $CMAKE_EXTRA &&
    nice -n 10 cmake --build build-asan -j "$build_jobs" --target "${ASAN_TARGETS[@]}"
}
# The tests with threads of their own: the sound worker, the application
# loop, and the saver end to end.
TSAN_TARGETS=(lumero32 application_test sound_fast_test sound_test sound_device_test termination_signals_test
  saver_e2e_test)
build_tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DLUMERO_TESTS=ON -DLUMERO_BENCH=OFF $CMAKE_EXTRA &&
    nice -n 10 cmake --build build-tsan -j "$build_jobs" --target "${TSAN_TARGETS[@]}"
}
# The Windows builds: the same sources, cross-compiled with mingw-w64 for
# 32-bit (build-win32) and 64-bit Windows (build-win, whose installer holds
# both savers), without the debug information that nothing reads under Wine
# and that makes the build several times slower.
build_win() {
  local flags=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" "${ccache_flags[@]}")
  cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake "${flags[@]}" &&
    nice -n 10 cmake --build build-win32 -j "$build_jobs" &&
    cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake "${flags[@]}" \
      -DLUMERO_SCR32="$root/build-win32/Lumero32.scr" &&
    nice -n 10 cmake --build build-win -j "$build_jobs"
}

# ---- The tests ----

# The sources' layout as .clang-format says: a file that differs fails the
# run (LUMERO_FORMAT_CHECK=report only lists them, for one run).
format_check() {
  if [ "${LUMERO_FORMAT_CHECK:-strict}" = strict ]; then
    scripts/check-format.sh
  else
    scripts/check-format.sh --report
  fi
}

# The fuzzers, then what they cover with their corpora (the committed seeds
# and what this run found).
fuzz_coverage() {
  local status=0 seeds name
  for seeds in tests/fuzz/corpus/*/; do
    name=$(basename "$seeds")
    tests/fuzz/coverage.sh "build-fuzz/$name" "build-fuzz/tests/fuzz/corpus/$name" "$seeds" || status=1
  done
  return $status
}

# Any sanitizer report fails its test: UndefinedBehaviorSanitizer stops at the
# first, AddressSanitizer and LeakSanitizer end the process with an error, and
# ThreadSanitizer's exit code is an error. Only the toolkit's libraries,
# which are not built with the sanitizers, are suppressed, by name.
asan_tests() {
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0" \
    run_ctest build-asan -L 'fast|x11|wayland' -E '_NOT_BUILT|[Pp]ackage|mate'
}
# Not the dialog's key runs either: their program is not built here.
tsan_tests() {
  TSAN_OPTIONS="suppressions=$root/tests/sanitizers/tsan.supp:halt_on_error=1:exitcode=66:second_deadlock_stack=1" \
    run_ctest build-tsan -E '_NOT_BUILT|[Pp]ackage|mate|dialog_keys_'
}

# The Windows tests run in a private Wine prefix in a temporary folder, on
# an X server of the lane's own; each end-to-end test runs in a copy of the
# prefix on an X server of its own (tests/win32/own_wine.sh). The prefix is
# made, then its server is let go so that its registry is on disk for the
# copies; then it starts again, with Wine's services, and stays up until the
# end: started by a test program, they would hold that program's output open
# and CTest would wait for them.
wine_dir=$(mktemp -d)
wine_prefix() {
  local fdfile=$wine_dir/display
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$fdfile" 2>"$wine_dir/xvfb.log" &
  echo $! >"$wine_dir/xvfb.pid"
  for _ in $(seq 600); do [ -s "$fdfile" ] && break; sleep 0.1; done
  [ -s "$fdfile" ] || { echo "Xvfb gave no display number within 60 s"; cat "$wine_dir/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$fdfile")"
  echo "Xvfb on $DISPLAY"
  # The dialog's Japanese face "ＭＳ Ｐゴシック" is drawn with the IPA P Gothic
  # that the setup installs, Arial with its metric twin Liberation Sans; the
  # message boxes' face (Tahoma) takes its missing Japanese glyphs from IPA P
  # Gothic.
  mkdir -p "$WINEPREFIX" && cmake/wine-run.sh wineboot -i &&
    cmake/wine-run.sh reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /d IPAPGothic /f &&
    cmake/wine-run.sh reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /d 'Liberation Sans' /f &&
    cmake/wine-run.sh reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v Tahoma /t REG_MULTI_SZ /d 'ipagp.ttf,IPAPGothic' /f &&
    timeout 120 wineserver -w && wineserver -p && cmake/wine-run.sh wineboot
}
# The same cases for both savers: Wine runs the 32-bit one in its 64-bit
# prefix, as 64-bit Windows does.
wine_tests() {
  DISPLAY=":$(head -n1 "$wine_dir/display")" run_ctest "$1"
}
export WINEPREFIX="$wine_dir/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# ---- The lanes ----

builds_lane() {
  phase build-fuzz build_fuzz
  phase build-win build_win
  phase build-asan build_asan
  phase build-tsan build_tsan
  # The suites that differ between releases, on Debian 13 (its own build
  # first, so it follows the other builds); prints its own counts and time.
  phase debian13 scripts/test-debian13.sh
}
lane builds_lane

wine_lane() {
  phase wine-prefix wine_prefix
  phase --after=build-win --after=wine-prefix wine wine_tests build-win
  phase --after=build-win --after=wine-prefix wine32 wine_tests build-win32
}
lane wine_lane

phase format format_check
phase tests run_ctest build
phase --after=build-fuzz fuzz run_ctest build-fuzz
phase --after=fuzz fuzz-coverage fuzz_coverage
phase --after=build-asan asan asan_tests
phase --after=build-tsan tsan tsan_tests

for pid in "${lane_pids[@]}"; do wait "$pid"; done

# ---- The summary ----

# passed failed skipped of one phase: from its CTest runs' JUnit reports,
# else from the last "N passed, N failed[, N skipped]" that it printed, else
# the phase as one check.
counts_of() {
  local name=$1 rc=$2
  python3 - "$rc" "$logs/$name.log" "$logs/$name".*.junit.xml <<'PY'
import re
import sys
import xml.etree.ElementTree as ET
rc, log, files = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
passed = failed = skipped = 0
for f in files:
    try:
        cases = ET.parse(f).getroot().iter("testcase")
    except (OSError, ET.ParseError):
        failed += 1
        continue
    for case in cases:
        # A test that could not start is reported as skipped too, but CTest
        # counts it as failed; so does this.
        skip = case.find("skipped")
        if case.get("status") == "run":
            passed += 1
        elif case.get("status") == "disabled" or (skip is not None and skip.get("message", "").startswith("SKIP_")):
            skipped += 1
        else:
            failed += 1
printed = None
if not files:
    try:
        with open(log, errors="replace") as text:
            for line in text:
                found = re.search(r"(\d+) passed, (\d+) failed(?:, (\d+) skipped)?", line)
                printed = found or printed
    except OSError:
        pass
if printed:
    passed, failed, skipped = int(printed[1]), int(printed[2]), int(printed[3] or 0)
    if rc != 0 and failed == 0:
        failed = 1
elif not files:
    passed, failed = (1, 0) if rc == 0 else (0, 1)
elif rc != 0 and failed == 0:
    failed = 1  # CTest itself failed: no test, a discovery error
print(passed, failed, skipped)
PY
}

total_passed=0
total_failed=0
status=0
summary=()
while read -r rc begin end name needed; do
  if [ "$rc" = skip ]; then
    summary+=("$(printf '%-14s %+6ds %6s %7d %7d %7d  not run: %s did not pass' "$name" $(( begin - started )) - 0 0 0 \
      "$needed")")
    status=1
    continue
  fi
  shopt -s nullglob
  read -r passed failed skipped < <(counts_of "$name" "$rc")
  shopt -u nullglob
  total_passed=$(( total_passed + passed ))
  total_failed=$(( total_failed + failed ))
  if [ "$rc" -ne 0 ]; then
    status=1
    echo
    echo "==== $name failed; its output without the tests that passed ($logs/$name.log has all):"
    grep -v -E '^ *(Start +[0-9]+: |[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$)' "$logs/$name.log"
  fi
  summary+=("$(printf '%-14s %+6ds %5ds %7d %7d %7d  %s' "$name" $(( begin - started )) $(( end - begin )) \
    "$passed" "$failed" "$skipped" "$( [ "$rc" -eq 0 ] && echo ok || echo FAILED)")")
done < <(cat "$logs"/*.result | sort -k2,2n -k3,3n)

echo
echo "Summary ($cores processors, builds with $build_jobs jobs, tests with $test_jobs; load now $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '%-14s %7s %6s %7s %7s %7s\n' phase start time passed failed skipped
printf '%s\n' "${summary[@]}"
ccache_after=$(ccache --print-stats 2>/dev/null)
stat_of() { awk -v k="$1" '$1 == k { n = $2 } END { print n + 0 }' <<<"$2"; }
hits=$(( $(stat_of direct_cache_hit "$ccache_after") + $(stat_of preprocessed_cache_hit "$ccache_after") \
  - $(stat_of direct_cache_hit "$ccache_before") - $(stat_of preprocessed_cache_hit "$ccache_before") ))
misses=$(( $(stat_of cache_miss "$ccache_after") - $(stat_of cache_miss "$ccache_before") ))
echo "ccache (all users of its folder): $hits hits, $misses misses during this run"
echo "whole run: $(( $(date +%s) - started )) s"
echo "$total_passed passed, $total_failed failed"
exit $status
