#!/usr/bin/env bash
# The layer check on a small tree whose model includes a window header: it
# fails and names that include, and passes the window's own includes.
set -uo pipefail
cd "$(dirname "$0")"

out=$(python3 check_layers.py testdata/layer_order/src)
rc=$?
expected='src/stock/card_file.cpp: the model stock/ includes the window header "windows/stock/card_window.h"; the window calls the model, never the other way'
if [ "$rc" -ne 1 ] || ! grep -qxF "$expected" <<<"$out" || [ "$(grep -c '^src/' <<<"$out")" -ne 1 ]; then
  echo "check_layers.py gave exit $rc and:"
  echo "$out"
  exit 1
fi
