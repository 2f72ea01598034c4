# What the end-to-end scripts that run Lumero32.scr under Wine share. Sourced
# with the path of the built .scr as $1: the program is copied into a folder
# of the test's own ($work), so that the settings file beside it is this
# test's alone, and every process started through start_saver or added to
# $pids is ended when the script ends.
run="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../cmake" && pwd)/wine-run.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display"; exit 1; }
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp "$1" "$work/Lumero32.scr"
scr="$work/Lumero32.scr"

winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
fail() { echo "FAIL: $*"; exit 1; }
# settings <Key=Value...>: a settings file's text, with the line ends Windows writes.
settings() { printf '[Lumero32]\r\n'; printf '%s\r\n' "$@"; }

# start_saver <arguments...>: starts the program with the environment
# settings in $saver_env; its pid in $saver.
saver_env=()
start_saver() {
  env "${saver_env[@]}" "$run" "$scr" "$@" &
  saver=$!
  pids+=("$saver")
}

# The saver's full-screen X window, mapped. grep reads all of the listing:
# with -q it could stop early, xwininfo would die of the closed pipe, and
# pipefail would count the window as not found.
wait_saver_window() {
  for _ in $(seq 100); do
    if xdotool search --onlyvisible --classname '^lumero32\.scr$' 2>/dev/null | while read -r w; do
      xwininfo -id "$w"; done | grep -- "-geometry ${screen_w}x${screen_h}+0+0" >/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  fail "no full-screen window of Lumero32.scr"
}

# expect_exit <pid> <code> <seconds>
expect_exit() {
  local pid=$1 code=$2 got=0
  for _ in $(seq $(( $3 * 10 ))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "still running after $3 s"
  wait "$pid" || got=$?
  [ "$got" -eq "$code" ] || fail "exit code $got, expected $code"
}
