#!/bin/sh
# Prints the coverage a fuzzer reaches with its corpora, without fuzzing:
#   coverage.sh <fuzzer> <corpus folder>...
# libFuzzer runs every input once and reports the edges (cov) and features
# (ft) that they cover.
fuzzer=$1
shift
line=$("$fuzzer" -runs=0 "$@" 2>&1 | grep -E "INITED|DONE" | grep -oE "cov: [0-9]+ ft: [0-9]+" | tail -n1)
if [ -z "$line" ]; then
  echo "$(basename "$fuzzer"): no coverage reported" >&2
  exit 1
fi
echo "$(basename "$fuzzer"): $line with $(find "$@" -type f | wc -l) inputs"
