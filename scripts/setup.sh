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
  libglib2.0-dev libgdk-pixbuf-2.0-dev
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
  g++-mingw-w64-i686-posix mingw-w64-i686-dev wine32:i386
  sway swaybg swayidle grim wtype
  xwayland kwin-wayland dbus-daemon plasma-wayland-protocols qt6-wayland
  gnome-shell xdg-desktop-portal xdg-desktop-portal-gnome
  debootstrap
  mate-screensaver ccache
)

PACKAGES=("${RUN_PACKAGES[@]}")
[ "$mode" = run ] || PACKAGES+=("${TEST_PACKAGES[@]}")
if [ "$mode" = packages ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

# What is installed, by name (and name:architecture, as wine32:i386 is
# asked for) and by each name an installed package provides: a virtual
# package (libqt6opengl6-dev on Debian 13, which qt6-base-dev provides
# there) is there when a provider is.
declare -A installed
while IFS='|' read -r status name arch provides; do
  [ "${status:1:1}" = i ] || continue # installed (the first letter is what was asked: install, hold)
  installed[$name]=1
  installed[$name:$arch]=1
  IFS=',' read -ra provided <<<"$provides"
  for p in "${provided[@]}"; do
    p=${p# }
    p=${p%% *}
    if [ -n "$p" ]; then installed[$p]=1; fi
  done
done < <(dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Architecture}|${Provides}\n')
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  # Wine's 32-bit side (the 32-bit saver's tests) comes from the i386 archive.
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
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
