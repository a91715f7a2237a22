#!/usr/bin/env bash
# Builds the optimised benchmarks (without the tests), runs them and prints
# one table: benchmark, our time, the peer's time, the ratio ours / peer and,
# where the pair says it, what the peer is (SQLite with index, plain C++,
# floor), taken from the "ratio ours / peer = x [kind]" lines every benchmark
# prints.
#
#   scripts/bench.sh                         every benchmark program
#   scripts/bench.sh rda_file_bench ...      only the programs named
#   BENCH_ARGS='--benchmark_min_time=0.05s' scripts/bench.sh   passed to each
#
# The raw output of each program is kept in build/rel/bench-output/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh

build=build/rel
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVLEN_BENCH=ON \
  -DKAVLEN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

out="$build/bench-output"
mkdir -p "$out"

if [ $# -gt 0 ]; then
  programs=("$@")
else
  programs=()
  for p in "$build"/bench/*_bench; do programs+=("$(basename "$p")"); done
fi

export QT_QPA_PLATFORM=offscreen
read -r -a extra <<<"${BENCH_ARGS:-}"

printf '%-58s %14s %14s %9s  %s\n' benchmark ours peer ratio 'peer is'
for name in "${programs[@]}"; do
  prog="$build/bench/$name"
  if [ ! -x "$prog" ]; then
    echo "$name: no such benchmark program" >&2
    continue
  fi
  log="$out/$name.txt"
  if ! "$prog" "${extra[@]}" >"$log" 2>"$out/$name.err"; then
    echo "$name: failed, see $out/$name.err" >&2
    continue
  fi
  # A benchmark's line: name, real time, unit, CPU time, unit, iterations.
  # A ratio line: "ratio <ours> / <peer> = <x> [what the peer is]".
  awk '
    $1 == "ratio" && $3 == "/" && $5 == "=" {
      kind = ""
      for (i = 7; i <= NF; i++) kind = kind (i > 7 ? " " : "") $i
      printf "%-58s %14s %14s %9s  %s\n", $2, time[$2], time[$4], $6, kind
      next
    }
    NF >= 6 && $3 ~ /^(ns|us|ms|s)$/ && $2 ~ /^[0-9.e+]+$/ { time[$1] = $2 " " $3 }
  ' "$log"
done
