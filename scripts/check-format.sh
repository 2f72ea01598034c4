#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says:
# clang-format --dry-run -Werror over the files git knows (generated and
# third-party files are not among them). Prints each file that differs.
#
#   scripts/check-format.sh           reports; exits 1 when a file differs
#   scripts/check-format.sh --report  reports; exits 0 whatever it finds
#
# The tree is held to clang-format 14, Debian 12's: each major version lays
# some code out differently, so only that one judges. With another version
# (Debian 13 has 19) the differences are listed as that version sees them
# and the check does not fail on them. A check that finds no files, or no git
# to list them, fails whatever the version.
set -euo pipefail
cd "$(dirname "$0")/.."

HELD_TO=14

fail=1
[ "${1:-}" = --report ] && fail=0

# clang-format-14 beside a newer default one is the one to judge with.
format=clang-format
command -v "clang-format-$HELD_TO" >/dev/null && format=clang-format-$HELD_TO
if ! command -v "$format" >/dev/null; then
  echo "format: no clang-format (scripts/setup.sh installs it)" >&2
  exit 1
fi
version=$("$format" --version | sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p')
if [ "$version" != "$HELD_TO" ]; then
  echo "format: clang-format ${version:-of unknown version} is not $HELD_TO, which the tree is held to:" \
    "its differences are reported, not judged"
  fail=0
fi

# A style file that clang-format cannot read would make every file pass.
"$format" --style=file --dump-config >/dev/null

if ! command -v git >/dev/null; then
  echo "format: no git to list the tree's files (scripts/setup.sh installs it)" >&2
  exit 1
fi
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
if ! git ls-files -z -- '*.cpp' '*.h' >"$listing"; then
  echo "format: git cannot list the files of $PWD" >&2
  exit 1
fi
mapfile -d '' files <"$listing"
if [ ${#files[@]} -eq 0 ]; then
  echo "format: git lists no C++ files in $PWD: nothing was checked" >&2
  exit 1
fi

# One run over every file; each place that differs is reported as
# "file:line:column: error: code should be clang-formatted".
mapfile -t differing < <("$format" --dry-run -Werror --style=file "${files[@]}" 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)

if [ ${#differing[@]} -eq 0 ]; then
  echo "format: all ${#files[@]} files as .clang-format says (clang-format $version)"
  exit 0
fi
printf 'format: %s\n' "${differing[@]}"
echo "format: ${#differing[@]} of ${#files[@]} files differ from .clang-format under clang-format $version" \
  "(clang-format -i FILE lays one out)"
[ "$fail" -eq 1 ] && exit 1
exit 0
