#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a while:
#   scripts/fuzz.sh <target> [seconds]     e.g. scripts/fuzz.sh zip_archive 600
# Targets are the fuzz/<target>_fuzz.cpp files. The build goes to its own
# tree (build/fuzz, clang with AddressSanitizer and UndefinedBehaviorSanitizer);
# new inputs go to build/fuzz/corpus/<target>, crashers to
# build/fuzz/crashers/<target> (copy one into fuzz/regressions/<target>/ once
# it is mended, so that the test command replays it).
#
# order_batch and month_document need sources that the installed clang cannot
# compile: they run in the test tree (build/test, GCC with the sanitizers)
# with the driver's random changes, a crasher left as
# build/fuzz/crashers/<target>/fuzz-input.bin.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh <target> [seconds]}
seconds=${2:-600}
[ -f "fuzz/${target}_fuzz.cpp" ] || { echo "no fuzz target fuzz/${target}_fuzz.cpp" >&2; exit 2; }

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
crashers="$PWD/build/fuzz/crashers/$target"
mkdir -p "$crashers"

case "$target" in
  order_batch | month_document)
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVLEN_SANITIZE=ON \
      -DKAVLEN_TESTS=ON -DKAVLEN_BENCH=ON >/dev/null
    cmake --build build/test -j "${FUZZ_JOBS:-2}" --target "${target}_fuzz"
    program="$PWD/build/test/fuzz/${target}_fuzz"
    cd "$crashers"
    exec "$program" "$OLDPWD/fuzz/corpus/$target" "$OLDPWD/fuzz/regressions/$target" \
      -mutate=1000000000 -max_total_time="$seconds" -seed="$RANDOM"
    ;;
esac

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKAVLEN_FUZZ=ON -DKAVLEN_SANITIZE=ON -DKAVLEN_TESTS=OFF \
  -DKAVLEN_BENCH=OFF >/dev/null
cmake --build "$build" -j "${FUZZ_JOBS:-2}" --target "${target}_fuzz"

corpus="$build/corpus/$target"
mkdir -p "$corpus"
exec "$build/fuzz/${target}_fuzz" "$corpus" "fuzz/corpus/$target" \
  -max_total_time="$seconds" -artifact_prefix="$crashers/" -print_final_stats=1
