#!/usr/bin/env bash
# The suites whose results can differ between Debian releases, on Debian 13
# (trixie) whatever this machine runs: the program and its tests built with
# Debian 13's GCC, the fast tests, the X11 tests, the Wayland tests under its
# sway and KWin, and the Debian package (built, checked, installed with apt).
# Not the fuzzers, the sanitizer trees, the Windows build or MATE's saver,
# which the rest of the test command runs on this machine.
#
# They run in a minimal trixie root that debootstrap makes from the mirror
# apt uses here and that is kept in LUMERO_ROOT_CACHE (/var/cache/lumero32)
# while the release and the set-up's package list stay the same. Each run
# works on an overlay over it, so the kept root never changes: the build
# tree, the installed package and whatever the tests write go with the run.
# Object files are kept beside the root (ccache), keyed on their sources.
#
# Needs root (debootstrap, chroot, mounts), or sudo. Exit status 0 when all passed;
# the counts and the time are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

release=trixie
stage="Debian 13"

# Inside the root (the script calls itself there): build, run, install.
inside() {
  export LUMERO_WERROR=ON CCACHE_DIR=/ccache CCACHE_MAXSIZE=3G DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
  local start failed=0
  start=$(date +%s)
  ccache --zero-stats >/dev/null
  echo "$stage: $(g++ --version | head -n1), sway $(dpkg-query -W -f='${Version}' sway)," \
    "KWin $(dpkg-query -W -f='${Version}' kwin-wayland), Qt $(dpkg-query -W -f='${Version}' qt6-base-dev)"
  if ! { cmake -S /src -B /build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMERO_TESTS=ON -DLUMERO_BENCH=OFF \
    -DLUMERO_WERROR=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache &&
    cmake --build /build; } >/build.log 2>&1; then
    grep -E -A12 'error|FAILED' /build.log | head -n 80 || tail -n 40 /build.log
    echo "$stage: the build failed"
    return 1
  fi
  echo "$stage: built in $(($(date +%s) - start)) s ($(ccache --print-stats | awk -F'\t' \
    '$1=="direct_cache_hit"||$1=="preprocessed_cache_hit" {hit+=$2} $1=="cache_miss" {miss=$2}
     END {printf "%d compiled, %d from the cache", miss, hit}'))"

  local xvfb fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$fdfile" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"

  start=$(date +%s)
  ctest --test-dir /build --output-on-failure -j4 -L 'fast|x11|wayland|package' -E '^mate_screensaver_e2e$' \
    --output-junit /build/results.xml || failed=1
  kill "$xvfb" 2>/dev/null || true
  echo "$stage: tests run in $(($(date +%s) - start)) s"

  # The package as a user installs it: with apt, its dependencies from the
  # release, and the program from the installed place.
  local checks=() deb=(/build/package/lumero32_*.deb) wayland=(/build/package/lumero32-wayland_*.deb)

  # Into a root without a font for Japanese, as a desktop installs (no
  # Debian desktop brings one): the set-up's own goes first. The dialog's
  # glyph test fails then, and passes with what the package brings.
  local cjk glyphs="/build/dialog_test --gtest_filter=SpotSetFormTest.EveryTextHasItsGlyphsInItsFont"
  cjk=$(fc-list :lang=ja file | sed 's/: *$//' | xargs -r readlink -f | xargs -r dpkg -S 2>/dev/null |
    cut -d: -f1 | tr ',' '\n' | sort -u | tr '\n' ' ' || true)
  [ -z "$cjk" ] || apt-get purge -y -q $cjk >/build/fonts.log 2>&1 || tail -n 20 /build/fonts.log
  if [ -z "$(fc-list :lang=ja)" ]; then
    checks+=("pass the root has no font for Japanese before the package (removed: ${cjk:-none})")
  else
    checks+=("fail the root has no font for Japanese before the package: $(fc-list :lang=ja family | tr '\n' ' ')")
  fi
  # Failed as that test fails, not for want of the test program.
  if ! QT_QPA_PLATFORM=offscreen $glyphs >/build/glyphs-before.log 2>&1 &&
    grep -q '^\[  FAILED  \] SpotSetFormTest.EveryTextHasItsGlyphsInItsFont' /build/glyphs-before.log; then
    checks+=("pass the dialog's glyph test finds missing glyphs without such a font")
  else
    tail -n 5 /build/glyphs-before.log
    checks+=("fail the dialog's glyph test finds missing glyphs without such a font")
  fi
  if apt-get install -y -q --no-install-recommends "${deb[0]}" "${wayland[0]}" >/build/install.log 2>&1; then
    checks+=("pass apt installs ${deb[0]##*/} and ${wayland[0]##*/}")
  else
    tail -n 20 /build/install.log
    checks+=("fail apt installs ${deb[0]##*/} and ${wayland[0]##*/}")
  fi
  local japanese
  japanese=$(fc-list :lang=ja family | sort -u | tr '\n' ' ')
  if [ -n "$japanese" ] && QT_QPA_PLATFORM=offscreen $glyphs >/build/glyphs-after.log 2>&1 &&
    grep -q '^\[  PASSED  \] 1 test' /build/glyphs-after.log; then
    checks+=("pass the package brings a font with every character of the dialog's texts: $japanese")
  else
    grep -v -E '^\[ *(RUN|OK) ' /build/glyphs-after.log | tail -n 30 || true
    checks+=("fail the package brings a font with every character of the dialog's texts (fonts for Japanese: ${japanese:-none})")
  fi
  case "$(dpkg-query -W -f='${Version}' lumero32 2>/dev/null)" in
    *~deb13) checks+=("pass the installed version names Debian 13") ;;
    *) checks+=("fail the installed version names Debian 13 (it is '$(dpkg-query -W -f='${Version}' lumero32 2>&1)')") ;;
  esac
  local version
  if version=$(lumero32 --version 2>&1) && [ -n "$version" ]; then
    checks+=("pass the installed lumero32 answers --version: $version")
  else
    checks+=("fail the installed lumero32 answers --version: $version")
  fi
  if [ -f /usr/libexec/lumero32/lumero32-wayland.so ] && [ -f /usr/libexec/lumero32/lumero32-widgets.so ] &&
    [ -f /usr/libexec/lumero32/lumero32-gnome-idle.so ] && [ -f /usr/libexec/lumero32/lumero32-desktop-picture.so ]; then
    checks+=("pass the installed libraries are in /usr/libexec/lumero32")
  else
    checks+=("fail the installed libraries are in /usr/libexec/lumero32")
  fi

  # The counts, and the skipped cases with their reasons: a Wayland case
  # skipped here fails the stage, as everything the Wayland tests need is in
  # the root (a skipped KWin or sway case would have proved nothing).
  ctest --test-dir /build -N -L wayland | sed -n 's/^ *Test *#[0-9]*: //p' >/build/wayland-tests.txt
  printf '%s\n' "${checks[@]}" >/build/checks.txt
  python3 - /build/results.xml /build/wayland-tests.txt /build/checks.txt "$stage" <<'EOF' || failed=1
import re
import sys
import xml.etree.ElementTree as ET

results, wayland_list, checks, stage = sys.argv[1:]
wayland = {line.strip() for line in open(wayland_list) if line.strip()}
passed = failed = 0
skipped = []
wayland_run = 0
for case in ET.parse(results).getroot().iter("testcase"):
    name = case.get("name")
    out = "".join(node.text or "" for node in case.iter("system-out"))
    if case.get("status") == "fail" or case.find("failure") is not None:
        failed += 1
    elif case.get("status") in ("notrun", "disabled") or "[  SKIPPED ]" in out:
        reason = re.search(r"Skipped\s*\n?(.*)", out)
        skipped.append((name, reason.group(1).strip() if reason else ""))
    else:
        passed += 1
        wayland_run += name in wayland
for line in open(checks):
    verdict, text = line.rstrip("\n").split(" ", 1)
    print(f"{stage}: {verdict}ed: {text}")
    passed += verdict == "pass"
    failed += verdict != "pass"
bad_skips = [(name, why) for name, why in skipped if name in wayland]
for name, why in skipped:
    print(f"{stage}: skipped {name}" + (f" ({why})" if why else "") + (" - a failure here" if name in wayland else ""))
if wayland_run == 0:
    print(f"{stage}: no Wayland case ran - a failure")
print(f"{stage}: {passed} passed, {failed + len(bad_skips)} failed, {len(skipped)} skipped; "
      f"{wayland_run} of {len(wayland)} Wayland cases (sway, KWin) ran")
sys.exit(1 if failed or bad_skips or wayland_run == 0 else 0)
EOF
  return $failed
}

if [ "${1:-}" = --inside ]; then
  inside
  exit
fi

start=$(date +%s)
# As the set-up does: through sudo when not root.
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "$stage: needs root (debootstrap, chroot and mounts), or sudo; not run"
    exit 1
  }
  exec sudo --preserve-env=LUMERO_ROOT_CACHE,LUMERO_DEBIAN_MIRROR,CMAKE_BUILD_PARALLEL_LEVEL "$0" "$@"
fi
command -v debootstrap >/dev/null || {
  echo "$stage: debootstrap is missing (scripts/setup.sh installs it)"
  exit 1
}

# The mirror that apt uses here (a one-line or a deb822 source), else Debian's own.
mirror=${LUMERO_DEBIAN_MIRROR:-$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
  /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
    $1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^https?:\/\//) { print $i; exit } }
    $1 == "URIs:" { print $2; exit }' | grep -E '/debian/?$' | head -n1 || true)}
mirror=${mirror:-http://deb.debian.org/debian}
# The set-up's packages but those of what this stage does not run: the
# Windows build, the fuzzers and the format check, the benchmarks, the
# sound tests and the making of this root; ccache keeps objects between runs.
declare -A unused
for p in git clang clang-format libclang-rt-dev libbenchmark-dev g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev \
  g++-mingw-w64-i686-posix mingw-w64-i686-dev wine wine64 wine32:i386 nsis pulseaudio pulseaudio-utils debootstrap; do
  unused[$p]=1
done
packages=(ccache)
for p in $(scripts/setup.sh packages); do
  [ -n "${unused[$p]:-}" ] || packages+=("$p")
done

cache=${LUMERO_ROOT_CACHE:-/var/cache/lumero32}
root=$cache/$release-root
key=$(printf '%s\n' "$release minbase $mirror" "${packages[@]}" | sha256sum | cut -d' ' -f1)
mkdir -p "$cache/$release-ccache"

# The processes whose root lies in a folder, and the mounts under it.
mounted_under() { awk -v f="$1" 'index($2, f "/") == 1 || $2 == f {print $2}' /proc/mounts | sort -r; }
unmount_under() {
  local folder=$1 pid mount
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    case "$(readlink "/proc/$pid/root" 2>/dev/null)" in
      "$folder" | "$folder"/*) kill -KILL "$pid" 2>/dev/null || true ;;
    esac
  done
  for mount in $(mounted_under "$folder"); do
    umount "$mount" 2>/dev/null || umount -l "$mount" || true
  done
}
# A folder goes only once nothing is mounted under it: a bind mount left
# there would take the machine's /dev or the checkout along.
remove_folder() {
  unmount_under "$1"
  if [ -n "$(mounted_under "$1")" ]; then
    echo "$stage: $1 is still mounted; left in place"
  else
    rm -rf "$1"
  fi
}
run=""
new=""
cleanup() {
  [ -z "$run" ] || remove_folder "$run"
  [ -z "$new" ] || remove_folder "$new"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

system_mounts() {
  mount --bind /dev "$1/dev"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$1/dev/pts"
  mount -t tmpfs tmpfs "$1/dev/shm"
  mount -t proc proc "$1/proc"
  mount -t sysfs sysfs "$1/sys"
}

# The root, made again when what decides its content changed; runs that
# use it hold the lock shared, the one that makes it holds it alone.
exec 9>"$cache/$release-root.lock"
flock -x 9
made="kept"
if [ "$(cat "$root.key" 2>/dev/null)" != "$key" ] || [ ! -x "$root/bin/bash" ]; then
  made_start=$(date +%s)
  new=$cache/$release-root.new
  remove_folder "$new"
  echo "$stage: making the root in $root from $mirror"
  if ! debootstrap --variant=minbase "$release" "$new" "$mirror" >"$cache/$release-root.log" 2>&1; then
    tail -n 20 "$cache/$release-root.log"
    echo "$stage: debootstrap failed (its log: $cache/$release-root.log)"
    exit 1
  fi
  cp /etc/resolv.conf "$new/etc/resolv.conf" 2>/dev/null || true
  # No service starts inside the root while packages install.
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod +x "$new/usr/sbin/policy-rc.d"
  system_mounts "$new"
  if ! { chroot "$new" apt-get update -q && DEBIAN_FRONTEND=noninteractive chroot "$new" \
    apt-get install -y -q --no-install-recommends "${packages[@]}" && chroot "$new" apt-get clean; } \
    >>"$cache/$release-root.log" 2>&1; then
    tail -n 20 "$cache/$release-root.log"
    echo "$stage: installing the packages failed (its log: $cache/$release-root.log)"
    exit 1
  fi
  unmount_under "$new"
  rm -f "$root.key"
  [ ! -e "$root" ] || remove_folder "$root"
  mv "$new" "$root"
  new=""
  echo "$key" >"$root.key"
  made="made in $(($(date +%s) - made_start)) s"
fi
flock -s 9

# A run that was killed outright left its folder and mounts: they go now,
# those of a run still going stay.
for old in /tmp/lumero32-debian13.*; do
  [ -f "$old/pid" ] && ! kill -0 "$(cat "$old/pid")" 2>/dev/null && remove_folder "$old"
done
run=$(mktemp -d /tmp/lumero32-debian13.XXXXXX)
echo $$ >"$run/pid"
mkdir "$run/upper" "$run/work" "$run/root"
mount -t overlay overlay -o "lowerdir=$root,upperdir=$run/upper,workdir=$run/work" "$run/root"
system_mounts "$run/root"
mkdir -p "$run/root/src" "$run/root/ccache" "$run/root/build"
mount --bind "$PWD" "$run/root/src"
mount -o remount,bind,ro "$run/root/src"
mount --bind "$cache/$release-ccache" "$run/root/ccache"

status=0
chroot "$run/root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=dumb \
  ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} \
  bash /src/scripts/test-debian13.sh --inside 9>&- || status=1
echo "$stage: $([ $status -eq 0 ] && echo passed || echo FAILED) in $(($(date +%s) - start)) s (root $made)"
exit $status
