#!/usr/bin/env bash
# Installs what is missing, builds the test tree (library assertions,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test:
# each test program once, whole, in one process.
#
#   scripts/test.sh [--per-case] [ctest arguments...]
#
# --per-case also registers every test case as an entry of its own (label
# "case", named Suite.Case), each run in a process of its own: for one case
# alone, `scripts/test.sh --per-case -R '^Suite\.Case$'`. The arguments after
# it go to ctest as they are (-R, -L, -E, -LE, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

export KAVLEN_TEST_CASES=0
if [ "${1:-}" = "--per-case" ]; then
  KAVLEN_TEST_CASES=1
  shift
fi

scripts/deps.sh

build=build/test
# One compiler cache for every clone of the tree: paths are taken relative to
# the tree and the build folder is not part of a debug object's key.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVLEN_SANITIZE=ON \
  -DKAVLEN_TESTS=ON -DKAVLEN_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
cd "$build"
# A whole program that fails prints every case it ran: the end of its output,
# with gtest's list of the failed cases or the case it died in, is what is
# kept when the output is too long.
ctest --output-on-failure --test-output-size-failed 1000000 --test-output-truncation middle \
  -j "$(nproc)" "$@"
