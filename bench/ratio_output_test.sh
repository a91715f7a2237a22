#!/usr/bin/env bash
# A benchmark program redirected to a file prints plain text (no colour
# escapes) and its ours/peer ratio line. Argument: the text_routines_bench
# program.
set -euo pipefail
out="$("$1" --benchmark_filter='TextToLong' --benchmark_min_time=0.001 2>/dev/null)"
if grep -q $'\e' <<<"$out"; then
  echo "colour escapes in redirected output"
  exit 1
fi
grep -q '^ratio BM_TextToLong .*/ BM_TextToLong_StrtolBaseline .*= ' <<<"$out" || {
  echo "no ratio line:"
  echo "$out"
  exit 1
}
