#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts kavlen in
# a firm's data directory: the directory given on the command line, else
# $XDG_DATA_HOME/kavlen/data, made for a new firm when it is not there.
# Further arguments go to the program (switches such as /F201 or /L).
#
#   scripts/run.sh                      # the default firm
#   scripts/run.sh ~/firmy/novak /L     # another firm's directory, and a switch
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/deps.sh"

build="$root/build/release"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKAVLEN_TESTS=OFF -DKAVLEN_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target kavlen

# The first argument names the data directory unless it is a switch
# ("/F201", "-L", "$P"): "-" and "$" always begin a switch, and a switch
# beginning with "/" has no existing folder above it.
share="${XDG_DATA_HOME:-$HOME/.local/share}/kavlen"
data="$share/data"
if [ $# -gt 0 ]; then
  case "$1" in
    [\$-]*) ;;
    /*)     parent="$(dirname "$1")"
            if [ "$parent" != "/" ] && [ -d "$parent" ]; then data="$1"; shift; fi ;;
    *)      data="$1"; shift ;;
  esac
fi
mkdir -p "$data"
data="$(cd "$data" && pwd)"

# What a firm needs to start and to work its first day (its heading in
# KAVLEN.PAR of the data directory, the text blocks beside the program, the
# accounting system's tables and definitions, a new firm's item keys):
# scripts/new_firm.sh.
"$root/scripts/new_firm.sh" "$build" "$data"

# Drive letters of the program's paths: C for the station's own files, P for
# the program directory, F for the folder that holds the firm's directory.
# Drive C holds the station's work folders and settings: private to the user.
if [ -z "${KAVLEN_DRIVES:-}" ]; then
  mkdir -p "$share/c"
  chmod 0700 "$share/c"
  export KAVLEN_DRIVES="C=$share/c;P=$build;F=$(dirname "$data")"
fi

cd "$data"
exec "$build/kavlen" "$@"
