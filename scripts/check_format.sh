#!/usr/bin/env bash
# Fails when a source file under src/, bench/ or fuzz/ differs from what clang-format
# makes of it with the project's .clang-format, and names each such file.
# To format: clang-format -i FILE...
set -uo pipefail
cd "$(dirname "$0")/.."

unformatted=$(find src bench fuzz -name '*.h' -o -name '*.cpp' | sort |
  xargs -P "$(nproc)" -n 40 clang-format --dry-run 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "$unformatted"
  echo "$(echo "$unformatted" | wc -l) file(s) not formatted: run clang-format -i on them"
  exit 1
fi
