#!/usr/bin/env bash
# Installs the Debian packages the project needs (only what is missing), then
# configures and builds into build/. Debian 12 (bookworm) or 13 (trixie).
#
#   scripts/setup.sh run    what building and running the program needs; builds the program only
#   scripts/setup.sh        everything: tests, benchmarks, fuzzers, package; builds it all
#   scripts/setup.sh packages   lists everything's packages, one a line; installs and builds nothing
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-all}"

# Building and running the program.
RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libx11-dev libxext-dev libxss-dev libxrender-dev libxrandr-dev
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
  libcanberra-dev libcanberra0 libcanberra-pulse
  fonts-ipafont-gothic sound-theme-freedesktop
)
# Tests, benchmarks, fuzzers and the Debian package besides. The names are
# those both releases have: the versionless ones for clang and its run-time
# libraries follow each release's own clang (14 or 19).
TEST_PACKAGES=(
  git clang clang-format libclang-rt-dev libxfixes-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  pulseaudio pulseaudio-utils
  xvfb xauth x11-utils x11-xserver-utils xdotool imagemagick
  fonts-liberation bc openbox
  xscreensaver desktop-file-utils appstream dpkg-dev file python3 procps libglib2.0-bin lintian
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine wine64 nsis
  sway swaybg swayidle grim wtype
  xwayland kwin-wayland dbus-daemon plasma-wayland-protocols qt6-wayland
  debootstrap
  mate-screensaver ccache
)

PACKAGES=("${RUN_PACKAGES[@]}")
[ "$mode" = run ] || PACKAGES+=("${TEST_PACKAGES[@]}")
if [ "$mode" = packages ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

# What is installed, by name and by each name an installed package provides:
# a virtual package (libqt6opengl6-dev on Debian 13, which qt6-base-dev
# provides there) is there when a provider is.
declare -A installed
while IFS='|' read -r status name provides; do
  [ "${status:1:1}" = i ] || continue # installed (the first letter is what was asked: install, hold)
  installed[$name]=1
  IFS=',' read -ra provided <<<"$provides"
  for p in "${provided[@]}"; do
    p=${p# }
    p=${p%% *}
    if [ -n "$p" ]; then installed[$p]=1; fi
  done
done < <(dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}\n')
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = run ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DLUMERO_TESTS=OFF -DLUMERO_BENCH=OFF -DLUMERO_WERROR=OFF ${CMAKE_EXTRA:-}
  cmake --build build --target lumero32
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DLUMERO_TESTS=ON -DLUMERO_BENCH=ON ${CMAKE_EXTRA:-}
  cmake --build build
fi
