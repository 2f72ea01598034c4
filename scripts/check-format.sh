#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says:
# clang-format --dry-run -Werror over the files git knows (generated and
# third-party files are not among them). Prints each file that differs.
#
#   scripts/check-format.sh           reports; exits 1 when a file differs
#   scripts/check-format.sh --report  reports; exits 0 whatever it finds
#
# The test command runs it, with --report until the tree has been formatted
# once (format_check in scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

fail=1
[ "${1:-}" = --report ] && fail=0

# A style file that clang-format cannot read would make every file pass.
clang-format --style=file --dump-config >/dev/null

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
# One run over every file; each place that differs is reported as
# "file:line:column: error: code should be clang-formatted".
mapfile -t differing < <(clang-format --dry-run -Werror --style=file "${files[@]}" 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)

if [ ${#differing[@]} -eq 0 ]; then
  echo "format: all ${#files[@]} files as .clang-format says"
  exit 0
fi
printf 'format: %s\n' "${differing[@]}"
echo "format: ${#differing[@]} of ${#files[@]} files differ from .clang-format (clang-format -i FILE lays one out)"
[ "$fail" -eq 1 ] && exit 1
exit 0
