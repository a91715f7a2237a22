#!/usr/bin/env bash
# The link-layer check on a small tree whose libraries are named apart from
# their folders, as the storage engine (base/storage, NAME storage) and the
# EET registration (sales/cash_desk/eet, NAME eet) are: both are read and
# their calls up to the windows named; a library missing from the build
# fails the check by name; a folder of tests only builds no library.
set -uo pipefail
cd "$(dirname "$0")"
tree=testdata/link_layer_order/src
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
for folder in base/storage:storage sales/cash_desk/eet:eet windows:windows; do
  dir=${folder%%:*}
  mkdir -p "$build/src/$dir"
  objects=()
  for source in $(find "$tree/$dir" -name '*.cpp' ! -name '*_test.cpp'); do
    object="$build/src/$dir/$(basename "$source" .cpp).o"
    c++ -c "$source" -o "$object" || exit 1
    objects+=("$object")
  done
  ar rcs "$build/src/$dir/libkavlen_${folder##*:}.a" "${objects[@]}" || exit 1
done

fail() {
  echo "$1; check_link_layers.py gave exit $rc and:"
  echo "$out"
  exit 1
}

out=$(python3 check_link_layers.py "$build" "$tree")
rc=$?
for expected in 'base/storage/ uses WindowHook(), which only windows/ above it defines' \
                'sales/cash_desk/eet/ uses ShowReceipt(), which only windows/ above it defines'; do
  grep -qxF "$expected" <<<"$out" || fail "expected: $expected"
done
[ "$rc" -eq 1 ] || fail "expected exit 1"
grep -q 'main_window_tests' <<<"$out" && fail "a folder of tests only has no library to find"

rm "$build/src/sales/cash_desk/eet/libkavlen_eet.a"
out=$(python3 check_link_layers.py "$build" "$tree")
rc=$?
grep -q "^sales/cash_desk/eet/ builds a library, but .*libkavlen_eet.a is not there" <<<"$out" ||
  fail "expected the missing library named"
[ "$rc" -eq 1 ] || fail "expected exit 1"
exit 0
