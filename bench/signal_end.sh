#!/usr/bin/env bash
# How long the saver takes to end on a termination signal in the middle of a
# very long frame (Speed=100000, as a hand-edited settings file may hold it):
# on an Xvfb of its own, for SIGTERM, SIGINT and SIGHUP, several runs each,
# it prints the time from the signal to the process's exit and the exit
# code. Each signal is sent once the first frame is on the server
# (LUMERO_FRAME_STATS's .first file), so the saver is inside its frame's
# wait. The figures are printed, never judged: the machine is shared.
#   bench/signal_end.sh [runs per signal, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
if [ ! -x build/lumero32 ]; then scripts/setup.sh; fi

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# A copy beside its own settings file.
cp build/lumero32 "$work/"
cp build/*.so "$work/" 2>/dev/null || true
printf '[Lumero32]\nSpeed=100000\n' >"$work/lumero32.INI"

clock_ns() { local us=${EPOCHREALTIME//[^0-9]/}; echo "${us}000"; }
printf '%-8s %4s %10s %5s\n' signal run ms exit
for signal in TERM INT HUP; do
  for run in $(seq "$runs"); do
    stats="$work/stats-$signal-$run"
    LUMERO_FRAME_STATS="$stats" "$work/lumero32" /s 2>/dev/null &
    pid=$!
    for _ in $(seq 500); do [ -e "$stats.first" ] && break; sleep 0.01; done
    if [ ! -e "$stats.first" ]; then
      echo "no first frame in $signal run $run" >&2
      kill -KILL "$pid" 2>/dev/null || true
      continue
    fi
    sent=$(clock_ns)
    kill "-$signal" "$pid"
    code=0
    wait "$pid" || code=$?
    ended=$(clock_ns)
    printf '%-8s %4d %10.1f %5d\n' "SIG$signal" "$run" "$(((ended - sent) / 1000))e-3" "$code"
  done
done
