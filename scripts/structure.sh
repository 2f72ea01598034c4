#!/usr/bin/env bash
# The structure drawing of docs/architecture.md: the rooms of the tree and
# which includes which, as a Mermaid flowchart drawn from the sources'
# quoted includes. A room is a folder of the program (startup, saver,
# settings, dialog, common), the seam (the service interfaces of platform/:
# ui, files, raster, bitmap, sound) or one backend folder of platform/ (linux,
# x11, wayland, window_system, qt, gio, win32). An arrow A --> B says that a file
# of A includes one of B.
#
#   scripts/structure.sh               prints the drawing
#   scripts/structure.sh --check FILE  exits 1 when the drawing in FILE
#                                      (between its structure markers) is not
#                                      the tree's
set -euo pipefail
cd "$(dirname "$0")/.."

room() { # PATH (of a file, or of an include) -> its room, or nothing
  case "$1" in
    platform/ui/* | platform/files/* | platform/raster/* | platform/bitmap/* | platform/sound/* | platform/error.h)
      echo seam ;;
    platform/*/*) local rest=${1#platform/}; echo "${rest%%/*}" ;;
    startup/* | saver/* | settings/* | dialog/* | common/*) echo "${1%%/*}" ;;
  esac
}

drawing() {
  local file from line included to
  {
    while IFS= read -r file; do
      from=$(room "$file")
      [ -n "$from" ] || continue
      while IFS= read -r line; do
        included=${line#*\"}
        included=${included%%\"*}
        to=$(room "$included")
        if [ -n "$to" ] && [ "$to" != "$from" ]; then echo "$from --> $to"; fi
      done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$file" || true)
    done < <(find startup saver settings dialog common platform -name '*.cpp' -o -name '*.h' | sort)
  } | sort -u > "$edges"
  echo '```mermaid'
  echo 'flowchart TD'
  echo '  subgraph program[the program]'
  echo '    startup'; echo '    saver'; echo '    dialog'; echo '    settings'
  echo '  end'
  echo '  seam[[the seam: platform/ui, files, raster, bitmap, sound]]'
  echo '  subgraph linuxbackends[Linux]'
  echo '    window_system[platform/window_system]'; echo '    x11[platform/x11]'
  echo '    wayland[platform/wayland]'; echo '    qt[platform/qt]'; echo '    linux[platform/linux]'
  echo '    gio[platform/gio]'
  echo '  end'
  echo '  win32[platform/win32]'
  echo '  common[(common)]'
  sed 's/^/  /' "$edges"
  echo '```'
}

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
if [ "${1:-}" = --check ]; then
  page=${2:?usage: scripts/structure.sh --check FILE}
  if ! diff <(sed -n '/<!-- structure:begin -->/,/<!-- structure:end -->/p' "$page" | sed '1d;$d') <(drawing); then
    echo "structure: the drawing in $page is not the tree's (scripts/structure.sh prints it)" >&2
    exit 1
  fi
  exit 0
fi
drawing
